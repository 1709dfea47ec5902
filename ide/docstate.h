#pragma once
// The shared state of one documentation run: the run's flags, the base
// folder, the texts read once at the first run, and the constants of the
// notation that the page writers link to. The driver (ide/docgen.cpp) sets
// it up and clears it; every page family only reads it, but for the two
// page-kind flags that the standard and generic page families own.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/types.h"

// 1 exactly while a run is under way: gDocumentationGenerator sets and
// clears it, in the turn of the stack that asked. Nothing reads it yet.
extern uchar gGeneratingDocumentation;

struct DGstate {
  // Book mode: pages without navigation, cells with paragraph classes.
  uchar forBook = 0;
  // Set by the first run; the texts below are read once.
  uchar init = 0;
  // Set while a standard page or a generic root page is written.
  uchar buildingStandardPage = 0;
  uchar buildingGenericPage = 0;
  // Set while the page of an open remote form's object is written (as an
  // object of its class, in the instance's property mode).
  uchar remoteFormObject = 0;
  // The documentation base folder (a system path, no separator at its end).
  std::string basePath;
  // The page being written (its system path), for the messages.
  std::string currentPage;

  // Texts read at the first run (empty until then).
  std::string method, picture, controlText, emptyText, standardText, file, ocxPrefix, beanPrefix, excludeIvar,
      commonItemPrefix, spaceOrSpace;
  std::string dollarConstants, dollarRoot, constants, root, dotClassesDot, dotBobjs, dotComponents, dotExtObjects;

  // The constants the automatic links know: name to the name of the group
  // whose page documents it (empty: no page), and the names in catalogue
  // order for the "k..." prefix lookup. Filled at every run.
  std::map<std::string, std::string> constantGroups;
  std::vector<std::string> constantOrder;
  // The hash variables' descriptions, by name in upper case (first run).
  std::map<std::string, std::string> hashDescriptions;

  // The extra information of the pages: normalised page path to its list
  // of (key, text); empty when the run has no information data file.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> info;
  bool infoOpen = false;

  // The attributes whose objects the notation walk has documented.
  std::set<short> walked;
  // The links to pages the walk may not write (an object's class or
  // instances, documented only for the documentation's own classes): the
  // page, the address as written and the page it leads to. At the end of
  // the notation pages those whose page is missing are taken out.
  struct pendinglink {
    std::string page, address, target;
  };
  std::vector<pendinglink> pendingLinks;
  // The platform window attributes whose pages the run wrote (the rows of
  // those attributes link to them).
  std::set<short> windowPages;

  // The pages written and the failures of the run, counted for the caller.
  int32_t pages = 0;
  bool userBreak = false;
};

DGstate& dgstate();
