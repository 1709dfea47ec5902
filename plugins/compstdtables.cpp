// The standard attribute tables of component-driven objects and the rule
// that picks one.

#include "plugins/compstdtables.h"

#include <iterator>

#include "core/iface/itemkinds.h"
#include "engine/notation/tqitemref.h"
#include "plugins/compmanager.h"

// clang-format off
const int16_t gDESOBJ_extReportPicture[] = {
    1, 443, 448, 444, 25, 441, 1029, 402, 403, 404, 564, 551, 550, 446, 462, 1067, 1068, 554, 1022, 861, 862, 789,
    1091, 494, 987, 0};
const int16_t gDESOBJ_extpicture[] = {
    1, 443, 448, 436, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 464,
    416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262, 759, 760, 723, 722,
    507, 473, 409, 410, 498, 499, 469, 494, 505, 500, 462, 987, 861, 862, 986, 1107, 0};
const int16_t gDESOBJ_extcheckbox[] = {
    1, 443, 444, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 465, 466,
    467, 721, 468, 537, 464, 416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509,
    262, 759, 760, 723, 722, 507, 473, 450, 461, 538, 250, 505, 500, 861, 862, 1107, 0};
const int16_t gDESOBJ_exticonarray[] = {
    1, 443, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 465, 466, 467,
    721, 537, 464, 416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262, 759,
    760, 723, 722, 507, 473, 409, 410, 498, 499, 274, 212, 272, 278, 275, 273, 277, 276, 463, 469, 494, 505, 500,
    501, 502, 279, 861, 862, 1107, 0};
const int16_t gDESOBJ_extdroplist[] = {
    1, 443, 436, 743, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 465,
    466, 467, 721, 464, 416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262,
    759, 760, 723, 722, 507, 473, 450, 469, 494, 511, 505, 500, 510, 622, 861, 862, 1107, 0};
const int16_t gDESOBJ_extlist[] = {
    1, 443, 436, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 465, 466,
    467, 721, 464, 416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262, 759,
    760, 723, 722, 507, 473, 450, 409, 410, 498, 499, 463, 469, 494, 437, 278, 619, 505, 500, 501, 502, 503, 504,
    861, 862, 1107, 0};
const int16_t gDESOBJ_extbutton[] = {
    1, 444, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 465, 466, 467,
    721, 468, 537, 464, 416, 720, 417, 1019, 441, 440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262,
    759, 760, 723, 722, 507, 473, 460, 461, 456, 457, 458, 469, 538, 250, 505, 500, 861, 862, 1107, 0};
const int16_t gDESOBJ_extComponent[] = {
    1, 861, 862, 1090, 25, 401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 441,
    440, 446, 514, 506, 470, 438, 881, 882, 508, 548, 549, 509, 262, 759, 760, 723, 722, 507, 473, 494, 505, 1107,
    0};
const int16_t gDESOBJ_extRepComponent[] = {
    1, 861, 862, 25, 1029, 402, 403, 404, 550, 551, 446, 554, 1022, 723, 722, 789, 915, 1091, 0};
const int16_t gDESOBJ_formComponent[] = {
    1, 861, 862, 25, 401, 402, 403, 404, 327, 441, 440, 446, 514, 1015, 506, 470, 438, 494, 956, 1091, 0};
const int16_t gDESOBJ_extBComponent[] = {25, 441, 401, 402, 403, 404, 446, 1015, 470, 861, 862, 1091, 330, 0};
const int16_t gDESOBJ_extRepBComponent[] = {25, 441, 1029, 402, 403, 404, 550, 551, 861, 862, 1091, 0};
const int16_t gDESOBJ_formBComponent[] = {25, 441, 401, 402, 403, 404, 446, 1015, 470, 861, 862, 1091, 0};
// clang-format on

namespace {

// The tables of the built-in kinds 2 to 8 a component can stand in for.
constexpr int32_t kFirstBuiltKind = 2, kLastBuiltKind = 8, kPictureKind = 2;
const int16_t* const kKindTables[] = {gDESOBJ_extpicture,     gDESOBJ_extlist,     gDESOBJ_extbutton,
                                      gDESOBJ_extcheckbox,    gDESOBJ_extradiobutton, gDESOBJ_extdroplist,
                                      gDESOBJ_exticonarray};
static_assert(std::size(kKindTables) == kLastBuiltKind - kFirstBuiltKind + 1);

}  // namespace

const int16_t* gGetExtStdPropTable(const EXTcompFldInfo& object) {
  const bool backgroundLibrary = object.component != nullptr && (object.component->flags() & kCompSecondKind) != 0;
  if (backgroundLibrary) {
    if (object.report) return gDESOBJ_extRepBComponent;
    return object.webLibrary ? gDESOBJ_formBComponent : gDESOBJ_extBComponent;
  }
  if (object.kind >= kFirstBuiltKind && object.kind <= kLastBuiltKind) {
    if (object.kind == kPictureKind && object.report) return gDESOBJ_extReportPicture;
    return kKindTables[object.kind - kFirstBuiltKind];
  }
  if (object.webLibrary) return gDESOBJ_formComponent;
  return object.report ? gDESOBJ_extRepComponent : gDESOBJ_extComponent;
}

const int16_t* gGetExtStdPropTable(void* object, unsigned char isBackground, tqitemref* item) {
  if (const EXTcompFldInfo* record = gGetFldInfo(object, isBackground, item)) return gGetExtStdPropTable(*record);
  const bool report = object == nullptr && item != nullptr && item->kind() == itemkinds::kAppfmtobjReportItem;
  return report ? gDESOBJ_extRepComponent : gDESOBJ_extComponent;
}
