// The drawing table's fonts, text, regions and bitmaps: font objects a
// plug-in makes, selects and gives back, font sizes and metrics, text
// widths and text drawn at the pen or justified in a text style record,
// text boxes and theme text; the regions a plug-in made (GDI slots 61 and
// 100) framed, filled, highlighted, tested and made the clip; bitmaps made
// for a plug-in, selected, drawn (straight, chiselled, masked,
// highlighted, through their alpha), converted, copied and deleted; icons
// and stored pictures drawn. Every drawing context, font and bitmap a
// plug-in passes back must be one the program made; any other address is
// passed over (a getter answers 0).

#include <mutex>
#include <set>

#include "library/appfile.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdiregion.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "plugins/cbfill.h"
#include "plugins/compicons.h"

namespace {

// The largest side of a bitmap a plug-in may have made.
constexpr int32_t kMaxBitmapSide = 16384;

// The font objects the program made for plug-ins, counted: the cache hands
// the same object out again for the same font.
std::mutex sFontMutex;
// The caller holds sFontMutex; the functions below lock it before they come here. The set is made
// on first use and never deleted, so it can still be asked while the program's static objects are
// being destroyed.
std::multiset<HFONTstruct*>& fonts() {
  static auto* s = new std::multiset<HFONTstruct*>;
  return *s;
}
// Compares the address only and never reads through it, so a pointer that was already given back
// or never was a font can be tested.
bool fontknown(HFONTstruct* f) {
  std::lock_guard lock(sFontMutex);
  return f && fonts().count(f) > 0;
}

// Adds one entry for each time a font is handed out. If the cache answers two requests with the
// same object, the set holds it twice and the plug-in may give it back twice. A null from a failed
// creation passes through unrecorded.
HFONTstruct* madefont(HFONTstruct* f) {
  if (f) {
    std::lock_guard lock(sFontMutex);
    fonts().insert(f);
  }
  return f;
}

HFONTstruct* GDIcreateFont1(qfnt* spec, uint8_t style) { return spec ? madefont(GDIcreateFont(spec, style)) : nullptr; }
HFONTstruct* GDIcreateFont2(qfnt* spec, uint8_t style, int32_t mode) {
  return spec ? madefont(GDIcreateFont(spec, style, mode)) : nullptr;
}
HFONTstruct* GDIcreateDcFont2(qfnt* spec, uint8_t style, HDCstruct* dc, int32_t mode) {
  // The context is tested before the font is made, so a refused call leaves no entry in the set.
  if (!spec || !GDIisValidDC(dc)) return nullptr;
  return madefont(GDIcreateDcFont(spec, style, dc, mode));
}
// Gives back one use of a font. The entry is taken out under the lock, but the font layer is
// called after the lock is released, so sFontMutex is not held while xFONTdeleteObject runs.
void GDIdeleteObject1(HFONTstruct* f) {
  {
    std::lock_guard lock(sFontMutex);
    auto it = fonts().find(f);
    if (!f || it == fonts().end()) return;
    // Erasing by iterator removes a single entry. Erasing by value would drop every entry of the
    // font, and a plug-in that still holds a second use could no longer select it or give it back.
    fonts().erase(it);
  }
  xFONTdeleteObject(f);
}
// Both the context and the font must be known. A null answer therefore also means that the call
// was refused and the context was left as it was.
HFONTstruct* GDIselectObject1(HDCstruct* dc, HFONTstruct* f) {
  if (!GDIisValidDC(dc) || !fontknown(f)) return nullptr;
  return GDIselectObject(dc, f);
}

// Sizes and metrics.
uint8_t fontincsize(qfnt* spec) { return spec && GDIfontIncSize(spec) ? 1 : 0; }
// Yes and no cross the plug-in boundary as a byte of 1 or 0, here and in the other tests of this
// table.
uint8_t fontdecsize(qfnt* spec) { return spec && GDIfontDecSize(spec) ? 1 : 0; }
uint8_t GDIfontIsTrueType1(qfnt* spec, uint8_t style) { return spec && GDIfontIsTrueType(spec, style) ? 1 : 0; }
uint8_t GDIfontIsTrueType2(HDCstruct* dc, uint8_t style) {
  return GDIisValidDC(dc) && GDIfontIsTrueType(dc, style) ? 1 : 0;
}
int32_t GDIfontHeight1(qfnt* spec) { return spec ? GDIfontHeight(spec) : 0; }
int32_t GDIfontHeight2(HDCstruct* dc, int16_t extra) { return GDIisValidDC(dc) ? GDIfontHeight(dc, extra) : 0; }
int32_t GDIfontPart1(HDCstruct* dc, int32_t part) {
  // The part arrives as a plain number and is checked before it becomes an enum value. The check
  // relies on kFontPartAscent being the lowest part and kFontPartWidest the highest; a part added
  // outside those two would be refused here and in GDIfontPart2.
  if (!GDIisValidDC(dc) || part < kFontPartAscent || part > kFontPartWidest) return 0;
  return GDIfontPart(dc, static_cast<eGDIfontPart>(part));
}
int32_t GDIfontPart2(qfnt* spec, uint8_t style, int32_t part) {
  if (!spec || part < kFontPartAscent || part > kFontPartWidest) return 0;
  return GDIfontPart(spec, style, static_cast<eGDIfontPart>(part));
}

// Text widths and text drawn at the pen.
int32_t GDIcharWidth1(HDCstruct* dc, uint8_t c) { return GDIisValidDC(dc) ? GDIcharWidth(dc, c) : 0; }
int32_t GDItextWidth1(HDCstruct* dc, uint8_t* text, int16_t n) {
  // A length of zero or less measures 0 without asking the layer, just as a null text does.
  return GDIisValidDC(dc) && text && n > 0 ? GDItextWidth(dc, text, n) : 0;
}
// This entry has no context argument, so it measures in whatever GDIport() returns and has nothing
// to check.
int32_t GDIcharWidth3(uint8_t c) { return GDIcharWidth(GDIport(), c); }
int32_t GDItextWidth3(uint8_t* text, int16_t n) { return text && n > 0 ? GDItextWidth(GDIport(), text, n) : 0; }
void GDIdrawText2(HDCstruct* dc, uint8_t* text, int16_t n) {
  if (GDIisValidDC(dc) && text && n > 0) GDIdrawText(dc, text, n);
}

}  // namespace

// Turns a plug-in's region record into the layer's region. It stands outside the unnamed namespace
// so that other files can call it. A null record, a kind not handled below, or a polygon without
// points gives the region as its constructor left it.
qrgn EXTregionToLayer(const EXTregion* r) {
  qrgn out;
  if (!r) return out;
  if (r->kind == kRegionRound) {
    // The far edges are moved out by one: a record with left 10 and right 19 is passed on as 10
    // and 20. The corner sizes go through unchanged.
    doCreateRoundRectRgn(&out, r->left, r->top, r->right + 1, r->bottom + 1, r->cornerWidth, r->cornerHeight);
  } else if (r->kind == kRegionPolygon && r->points && r->pointCount > 0) {
    doCreatePolyRgn(&out, r->points, static_cast<int16_t>(r->pointCount));
  }
  return out;
}

namespace {

qrgn regionof(const EXTregion* r) { return EXTregionToLayer(r); }
// The layer's region is built anew from the record on each call and dropped at the end, as in the
// region functions below. A plug-in may therefore change its record between calls and the next
// call sees the change.
uint8_t rectinregion(EXTregion* r, qrect* rect) {
  if (!r || !rect) return 0;
  const qrgn rgn = regionof(r);
  return GDIrectInRegion(&rgn, rect) ? 1 : 0;
}
void frameregion(HDCstruct* dc, EXTregion* r, HBRUSHstruct* brush) {
  if (!GDIisValidDC(dc) || !r) return;
  const qrgn rgn = regionof(r);
  GDIframeRgn(dc, &rgn, brush);
}
void fillregion(HDCstruct* dc, EXTregion* r, HBRUSHstruct* brush) {
  if (!GDIisValidDC(dc) || !r) return;
  const qrgn rgn = regionof(r);
  GDIfillRgn(dc, &rgn, brush);
}
void hiliteregion(HDCstruct* dc, EXTregion* r) {
  if (!GDIisValidDC(dc) || !r) return;
  const qrgn rgn = regionof(r);
  GDIhiliteRgn(dc, &rgn);
}
// Null: the clip is opened again.
void clipregion(HDCstruct* dc, EXTregion* r) {
  // A null record is a request of its own here, not a reason to stop as it is for framing or
  // filling, so only the context is tested first.
  if (!GDIisValidDC(dc)) return;
  if (!r) {
    GDIsetClipRgn(dc, nullptr);
    return;
  }
  const qrgn rgn = regionof(r);
  GDIsetClipRgn(dc, &rgn);
}

// Bitmaps made for a plug-in (shared with the pixmaps of the table).
bool bitmapknown(HBITMAP b) { return GDIisRealBitmap(b) && EXTpixmapKnown(b); }
// Each side must lie in 1 to 16384; 16385 or 0 answers null before anything is allocated. The
// bitmap is recorded through EXTpixmapMade, and without that record bitmapknown would refuse it in
// every later call. The context argument is not used.
HBITMAP createbitmap(int32_t width, int32_t height, uint8_t depth, HDCstruct*) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  HBITMAP b = GDIcreateBitmap(width, height, depth);
  if (b) EXTpixmapMade(b);
  return b;
}
// The record is taken away before the bitmap is deleted, so the address no longer counts as the
// plug-in's once its memory is gone. GDIisRealBitmap comes first so that null and the layer's
// marker values never reach EXTpixmapTake.
void deletebitmap(HBITMAP b) {
  if (GDIisRealBitmap(b) && EXTpixmapTake(b)) GDIdeleteBitmap(b);
}
// The pixmap object slot: frees a pixmap as deleting a bitmap does.
void GDIdeleteObject4(HBITMAP b) { deletebitmap(b); }
HBITMAP selectbitmap(HDCstruct* dc, HBITMAP b) {
  // Null is let through to the layer here, unlike in the drawing calls; only a bitmap that is not
  // null has to be a known one.
  if (!GDIisValidDC(dc) || (b && !bitmapknown(b))) return nullptr;
  return GDIselectBitmap(dc, b);
}
// A mask of null or "transparent" is the layer's own; any other must be
// the plug-in's.
bool maskok(HBITMAP m) { return !GDIisRealBitmap(m) || bitmapknown(m); }
int32_t drawbitmap(HDCstruct* dc, HBITMAP b, HBITMAP mask, qrect* source, qrect* dest, uint8_t stretch) {
  // Both rectangles are required here, while drawpixmap below passes a null source on to the
  // layer.
  if (!GDIisValidDC(dc) || !bitmapknown(b) || !maskok(mask) || !source || !dest) return 0;
  return GDIdrawBitmap(dc, b, mask, source, dest, stretch != 0);
}
void copybits(HDCstruct* from, HDCstruct* to, qrect* source, qrect* dest, uint8_t stretch) {
  if (GDIisValidDC(from) && GDIisValidDC(to) && source && dest) GDIcopyBits(from, to, source, dest, stretch != 0);
}
int32_t drawpixmap(HDCstruct* dc, HPIXMAP pm, qrect* source, qrect* dest, uint8_t stretch) {
  // A pixmap is looked up in the same record as a bitmap, so a handle from createbitmap and one
  // from a conversion are both accepted.
  if (!GDIisValidDC(dc) || !bitmapknown(pm) || !dest) return 0;
  return GDIdrawHPIXMAP(dc, pm, source, dest, stretch != 0);
}

// Text in a text style record, justified text, text boxes, theme text.
int32_t GDIcharWidth2(uint8_t c, GDItextSpecStruct* spec) { return spec ? GDIcharWidth(c, spec) : 0; }
int32_t GDItextWidth2(uint8_t* text, int16_t n, GDItextSpecStruct* spec) {
  return spec && text && n > 0 ? GDItextWidth(text, n, spec) : 0;
}
// A request whose contexts and library the program made (a font context
// and a library are optional).
bool requestok(const GDIdrawTextStruct* r) {
  // Null text is accepted only with a length of 0, and a negative length fails even when there is
  // text. The record pointer is tested first because the rest of the condition reads through it.
  return r && GDIisValidDC(r->context) && (!r->fontcontext || GDIisValidDC(r->fontcontext)) &&
         (!r->library || tqappfile::isvalid(r->library)) && (r->text || r->length == 0) && r->length >= 0;
}
int32_t drawtextjst(GDIdrawTextStruct* r) { return requestok(r) ? GDIdrawTextJst(r) : 0; }
int32_t textwidthjst(GDIdrawTextStruct* r) { return requestok(r) ? GDItextWidthJst(r) : 0; }
int16_t textbox(HDCstruct* dc, qrect* box, uint8_t* text, int16_t* length, int16_t capacity, int32_t jst,
                uint8_t draw) {
  // The length is tested for null before it is read. The text must already fit its buffer: a
  // length of 20 with a capacity of 16 answers 0 and nothing is drawn. The length goes on as a
  // pointer together with the capacity, not as a copy.
  if (!GDIisValidDC(dc) || !box || !text || !length || *length < 0 || capacity < *length) return 0;
  return GDItextBox(dc, box, text, length, capacity, jst, draw != 0);
}
int32_t GDIthemeText1(HDCstruct* dc, uint8_t* text, int16_t n, int32_t mode) {
  return GDIisValidDC(dc) && text && n > 0 ? GDIthemeText(dc, text, n, mode) : 0;
}
int32_t GDIthemeText2(GDItextSpecStruct* spec, uint8_t* text, int16_t n, int32_t mode) {
  return spec && text && n > 0 ? GDIthemeText(spec, text, n, mode) : 0;
}
void hilitetextstart(HDCstruct* dc, qrect* r, uint32_t colour) {
  if (GDIisValidDC(dc) && r) GDIhiliteTextStart(dc, r, colour);
}
// Has the signature of the start call because the two slots share one type; the arguments are
// ignored. The end therefore reaches the layer even if the context passed with it is not a known
// one.
void hilitetextend(HDCstruct*, qrect*, uint32_t) { GDIhiliteTextEnd(); }
// The highlight's text colour is the layer's own.
void hilitetextstartex(HDCstruct* dc, qrect* r, uint32_t colour, uint32_t) { hilitetextstart(dc, r, colour); }

// Chiselled, masked and highlighted bitmaps.
void drawbitmapchisel(HDCstruct* dc, HBITMAP shape, qrect* source, qrect* dest, uint8_t stretch) {
  if (GDIisValidDC(dc) && bitmapknown(shape) && source && dest) GDIdrawBitmapChisel(dc, shape, source, dest, stretch);
}
void hilitebitmap(HDCstruct* dc, HBITMAP mask, qrect* source, qrect* dest, uint32_t colour, uint8_t darken) {
  // A null mask is allowed, but the layer's "transparent" marker is not, because it fails
  // bitmapknown; drawbitmap accepts both through maskok. The source may be null and is passed on
  // as it is.
  if (GDIisValidDC(dc) && (!mask || bitmapknown(mask)) && dest) GDIhiliteBitmap(dc, mask, source, dest, colour, darken);
}
void GDIhiliteBitmapOLD(HDCstruct* dc, HBITMAP mask, qrect* source, qrect* dest, uint32_t colour) {
  // The old entry has no argument for darkening and asks for none.
  hilitebitmap(dc, mask, source, dest, colour, 0);
}
// A mask made for the plug-in is its to delete.
HBITMAP madebitmap(HBITMAP b) {
  // A failed creation stays null and is not recorded, so callers can wrap a layer call in this
  // function without testing its result.
  if (b) EXTpixmapMade(b);
  return b;
}
// The same limits as in createbitmap, for the entries that make a bitmap through madebitmap.
bool sidesok(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
}
HBITMAP maskfrombitmap(HDCstruct* dc, int32_t width, int32_t height, uint32_t transparent) {
  // Refused before the layer is called, so a bad size makes no bitmap that would need to be
  // recorded or deleted.
  if (!GDIisValidDC(dc) || !sidesok(width, height)) return nullptr;
  return madebitmap(GDImaskFromBitmap(dc, width, height, transparent));
}
// White is the mask colour of the old entry.
constexpr uint32_t kOldMaskColour = 0xFFFFFF;
HBITMAP GDImaskFromBitmapOLD(HDCstruct* dc, int32_t width, int32_t height) {
  return maskfrombitmap(dc, width, height, kOldMaskColour);
}
void makemask(HDCstruct* dc, qrect* source, HBITMAP mask, qrect* dest, uint32_t transparent) {
  // Works on a mask the plug-in already has and makes no new one, so nothing is recorded here,
  // unlike in maskfrombitmap.
  if (GDIisValidDC(dc) && source && bitmapknown(mask) && dest) GDImakeMask(dc, source, mask, dest, transparent);
}
void drawpixmapchisel(HDCstruct* dc, HPIXMAP pm, qrect* dest, uint32_t key) {
  if (GDIisValidDC(dc) && bitmapknown(pm) && dest) GDIdrawHPIXMAPchisel(dc, pm, dest, key);
}
void drawpixmapmask(HDCstruct* maskdc, HPIXMAP pm, qrect* dest, uint32_t transparent) {
  if (GDIisValidDC(maskdc) && bitmapknown(pm) && dest) GDIdrawHPIXMAPmask(maskdc, pm, dest, transparent);
}

// Icons and stored pictures.
uint8_t drawicon(HDCstruct* dc, int16_t id, qrect* rect, uint8_t fit, uint8_t draw) {
  // The tests are chained, so GDIdrawIcon runs only with a known context and a rectangle, and its
  // own answer decides between 1 and 0. Any non-zero byte in fit or draw counts as true.
  return GDIisValidDC(dc) && rect && GDIdrawIcon(dc, id, rect, fit != 0, draw != 0) ? 1 : 0;
}
void drawpicture(HDCstruct* dc, void* data, int32_t length, int32_t jst, qrect* rect, uint8_t natural,
                 uint8_t owncolours) {
  if (!GDIisValidDC(dc) || !data || length <= 0 || !rect) return;
  GDIdrawPicture(dc, static_cast<const uint8_t*>(data), length, jst, rect, natural != 0, owncolours != 0);
}

// Conversions: a new bitmap of one the program made, the plug-in's to
// delete.
HBITMAP topixmap(HBITMAP b) { return bitmapknown(b) ? madebitmap(GDIbitmapToPIXMAP(b)) : nullptr; }
// The depths a bitmap may have.
bool depthok(uint32_t depth) {
  // Depth 0 passes as well as the six real depths. Others are refused, among them 24.
  return depth == 0 || depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}
// The depth is tested while still unsigned, so a value too large for int32_t is refused and never
// reaches the layer as a negative number. As in the other conversions, the source bitmap is
// neither freed nor dropped from the record, so the plug-in then has two bitmaps to delete.
HBITMAP GDIbitmapToPIXMAP1(HBITMAP b, uint32_t depth) {
  return bitmapknown(b) && depthok(depth) ? madebitmap(GDIbitmapToPIXMAP(b, static_cast<int32_t>(depth))) : nullptr;
}
HBITMAP tomonopixmap(HBITMAP b) { return bitmapknown(b) ? madebitmap(GDIbitmapToMonoPIXMAP(b)) : nullptr; }
HBITMAP alphabitmaptopixmap(HBITMAP b) { return bitmapknown(b) ? madebitmap(GDIalphaBitmapToPIXMAP(b)) : nullptr; }
HBITMAP alphapixmaptobitmap(HBITMAP b) { return bitmapknown(b) ? madebitmap(GDIalphaPixmapToBitmap(b)) : nullptr; }
HBITMAP grayscale(HBITMAP b) { return bitmapknown(b) ? madebitmap(GDImakeGrayScale(b)) : nullptr; }
HBITMAP hilited(HBITMAP b, uint8_t amount, uint32_t colour) {
  return bitmapknown(b) ? madebitmap(GDImakeHilited(b, amount, colour)) : nullptr;
}

// Alpha images.
int32_t drawalphabitmap(HDCstruct* dc, HBITMAP image, qrect* source, qrect* dest, uint8_t) {
  // The byte argument at the end is not used. Both rectangles are required, as in drawbitmap.
  if (!GDIisValidDC(dc) || !bitmapknown(image) || !source || !dest) return 0;
  return GDIdrawAlphaBitmap(dc, image, source, dest);
}
// The same contract as createbitmap: sides of 1 to 16384, the result recorded as the plug-in's,
// and the context ignored.
HBITMAP createbitmapex(int32_t width, int32_t height, uint8_t depth, HDCstruct*) {
  return sidesok(width, height) ? madebitmap(GDIcreateBitmapEx(width, height, depth)) : nullptr;
}
uint8_t hasalphasupport() { return GDIhasAlphaSupport() ? 1 : 0; }
uint8_t isalphaimage(void* data, int32_t length) {
  return data && length > 0 && GDIisAlphaImage(static_cast<const uint8_t*>(data), length) ? 1 : 0;
}

}  // namespace

// Writes this file's functions into their slots of the drawing table. The type named in each fill
// is the signature the plug-in calls the slot with, so a function and its slot type must be
// changed together. Slots of the same shape share one type, which is why some functions take
// arguments they do not use.
void initGDItextcallbacks(slotarray t) {
  using namespace extslot;
  fill<CreateFont>(t, kGdiCreateFont, &GDIcreateFont1);
  fill<CreateFontMode>(t, kGdiCreateFont2, &GDIcreateFont2);
  fill<CreateDcFont>(t, kGdiCreateDcFont2, &GDIcreateDcFont2);
  fill<DeleteFont>(t, kGdiDeleteFont, &GDIdeleteObject1);
  fill<SelectFont>(t, kGdiSelectFont, &GDIselectObject1);
  fill<FontStep>(t, kGdiFontIncSize, &fontincsize);
  fill<FontStep>(t, kGdiFontDecSize, &fontdecsize);
  fill<FontTrueType>(t, kGdiFontIsTrueType, &GDIfontIsTrueType1);
  fill<DcTrueType>(t, kGdiDcFontIsTrueType, &GDIfontIsTrueType2);
  fill<FontHeight>(t, kGdiFontHeight, &GDIfontHeight1);
  fill<DcFontHeight>(t, kGdiDcFontHeight, &GDIfontHeight2);
  fill<DcFontPart>(t, kGdiDcFontPart, &GDIfontPart1);
  fill<FontPart>(t, kGdiFontPart, &GDIfontPart2);
  fill<DcCharWidth>(t, kGdiCharWidth, &GDIcharWidth1);
  fill<DcTextWidth>(t, kGdiTextWidth, &GDItextWidth1);
  fill<PortCharWidth>(t, kGdiPortCharWidth, &GDIcharWidth3);
  fill<PortTextWidth>(t, kGdiPortTextWidth, &GDItextWidth3);
  fill<DcTextAtPen>(t, kGdiDrawTextAtPen, &GDIdrawText2);
  fill<RectInRegion>(t, kGdiRectInRegion, &rectinregion);
  fill<DcRegionBrush>(t, kGdiFrameRgn, &frameregion);
  fill<DcRegionBrush>(t, kGdiFillRgn, &fillregion);
  fill<DcRegion>(t, kGdiHiliteRgn, &hiliteregion);
  fill<DcRegion>(t, kGdiSetPortClipRegion, &clipregion);
  fill<CreateBitmap>(t, kGdiCreateBitmap, &createbitmap);
  fill<DeleteBitmap>(t, kGdiDeleteBitmap, &deletebitmap);
  fill<SelectBitmap>(t, kGdiSelectBitmap, &selectbitmap);
  fill<DrawBitmap>(t, kGdiDrawBitmap, &drawbitmap);
  fill<CopyBits>(t, kGdiCopyBits, &copybits);
  fill<DrawPixmap>(t, kGdiDrawHPIXMAP, &drawpixmap);
  // A second slot with the same effect as kGdiDeleteBitmap: a bitmap given back through either one
  // leaves the shared record, whichever call made it.
  fill<DeleteBitmap>(t, kGdiDeletePixmapObject, &GDIdeleteObject4);
  fill<SpecCharWidth>(t, kGdiSpecCharWidth, &GDIcharWidth2);
  fill<SpecTextWidth>(t, kGdiSpecTextWidth, &GDItextWidth2);
  fill<TextRequest>(t, kGdiDrawTextJst, &drawtextjst);
  fill<TextRequest>(t, kGdiTextWidthJst, &textwidthjst);
  fill<TextBox>(t, kGdiTextBox, &textbox);
  fill<ThemeText>(t, kGdiThemeText, &GDIthemeText1);
  fill<SpecThemeText>(t, kGdiSpecThemeText, &GDIthemeText2);
  fill<HiliteTextStart>(t, kGdiHiliteTextStart, &hilitetextstart);
  fill<HiliteTextStart>(t, kGdiHiliteTextEnd, &hilitetextend);
  fill<HiliteTextStartEx>(t, kGdiHiliteTextStartEx, &hilitetextstartex);
  fill<DrawBitmapChisel>(t, kGdiDrawBitmapChisel, &drawbitmapchisel);
  fill<HiliteBitmapOld>(t, kGdiHiliteBitmapOld, &GDIhiliteBitmapOLD);
  fill<HiliteBitmap>(t, kGdiHiliteBitmap, &hilitebitmap);
  fill<MaskFromBitmapOld>(t, kGdiMaskFromBitmapOld, &GDImaskFromBitmapOLD);
  fill<MaskFromBitmap>(t, kGdiMaskFromBitmap, &maskfrombitmap);
  fill<MakeMask>(t, kGdiMakeMask, &makemask);
  fill<DrawIcon>(t, kGdiDrawIcon, &drawicon);
  fill<DrawPicture>(t, kGdiDrawPicture, &drawpicture);
  fill<DrawPixmapKeyed>(t, kGdiDrawHPIXMAPchisel, &drawpixmapchisel);
  fill<DrawPixmapKeyed>(t, kGdiDrawHPIXMAPmask, &drawpixmapmask);
  fill<PixmapConvert>(t, kGdiBitmapToPIXMAP, &topixmap);
  fill<PixmapConvertDepth>(t, kGdiBitmapToPIXMAPDepth, &GDIbitmapToPIXMAP1);
  fill<PixmapConvert>(t, kGdiBitmapToMonoPIXMAP, &tomonopixmap);
  fill<PixmapConvert>(t, kGdiAlphaBitmapToPIXMAP, &alphabitmaptopixmap);
  fill<PixmapConvert>(t, kGdiAlphaPixmapToBitmap, &alphapixmaptobitmap);
  fill<PixmapConvert>(t, kGdiMakeGrayScale, &grayscale);
  fill<MakeHilited>(t, kGdiMakeHilited, &hilited);
  fill<DrawAlphaBitmap>(t, kGdiDrawAlphaBitmap, &drawalphabitmap);
  fill<CreateBitmapEx>(t, kGdiCreateBitmapEx, &createbitmapex);
  fill<HasAlphaSupport>(t, kGdiHasAlphaSupport, &hasalphasupport);
  fill<IsAlphaImage>(t, kGdiIsAlphaImage, &isalphaimage);
}
