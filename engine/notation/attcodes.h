#pragma once
// The attribute numbers the items' code names most, by the names it uses:
// the common ones are attnums' own, the class attributes' numbers are set
// here once for every layer from the notation up.

#include "engine/notation/attnums.h"

// Common attributes.
inline constexpr short kAttName = attnums::kName;
inline constexpr short kAttDesc = attnums::kDesc;
inline constexpr short kAttAssign = attnums::kAssign;
inline constexpr short kAttCanAssign = attnums::kCanAssign;
inline constexpr short kAttCanDo = attnums::kCanDo;
inline constexpr short kAttCclass = attnums::kCclass;
inline constexpr short kAttLibrary = attnums::kClib;
inline constexpr short kAttGroup = attnums::kGroup;
inline constexpr short kAttIdent = attnums::kIdent;
inline constexpr short kAttFindName = attnums::kFindname;
inline constexpr short kAttMaxParms = attnums::kMaxparms;
inline constexpr short kAttCmethod = attnums::kCmethod;

// Attributes of libraries, classes and data files.
inline constexpr short kAttMethods = 153;  // $methods, a class's group of methods
inline constexpr short kAttStoredLength = 180;
inline constexpr short kAttTask = 320;
// $prefs: the preferences of a library (its item's group) or of the program.
inline constexpr short kAttPrefs = 74;
// $thisinst, the instance that called the running method, and $objs,
// the group of a window's, report's, menu's or tool group's objects.
inline constexpr short kAttThisInst = 77;
inline constexpr short kAttObjs = 151;
// The groups of the rows of a library's window and report font tables.
inline constexpr short kAttWindowFonts = 686;
inline constexpr short kAttReportFonts = 687;

// The colours and background pattern of a field, background object or
// window ($backcolor, $backpattern, $forecolor, $bordercolor, $textcolor).
inline constexpr short kAttBackColour = 416;
inline constexpr short kAttBackPattern = 417;
inline constexpr short kAttForeColour = 464;
inline constexpr short kAttBorderColour = 720;
inline constexpr short kAttTextColour = 721;

// Attributes of windows, fields and the other objects.
inline constexpr short kAttPath = 102;
inline constexpr short kAttMultiUser = 114;
inline constexpr short kAttSendData = 132;
inline constexpr short kAttTool = 201;
inline constexpr short kAttAccessMask = 246;
inline constexpr short kAttIcon = 250;
inline constexpr short kAttTooltip = 262;
inline constexpr short kAttRedraw = 327;
inline constexpr short kAttHeadings = 366;
inline constexpr short kAttTitle = 400;
inline constexpr short kAttTop = 401;
inline constexpr short kAttLeft = 402;
inline constexpr short kAttHeight = attnums::kHeight;
inline constexpr short kAttWidth = attnums::kWidth;
inline constexpr short kAttHScroll = 409;
inline constexpr short kAttVScroll = 410;
inline constexpr short kAttGridH = 421;
inline constexpr short kAttGridV = 422;
inline constexpr short kAttListData = 432;
inline constexpr short kAttBackKind = 433;
inline constexpr short kAttListName = 435;
inline constexpr short kAttLineCalc = 436;
inline constexpr short kAttStyledText = 437;
// A docked field's flag: the frame window's extended style bit of a field
// placed at a component position; a window record takes it only while
// its floating edges are beyond the plain ones.
inline constexpr short kAttDockedFlag = 438;
inline constexpr short kAttOrder = 440;
inline constexpr short kAttFieldType = 441;  // $fieldtype: a field's, column's or object's type
inline constexpr short kAttDataName = 443;
inline constexpr short kAttText = 444;
inline constexpr short kAttVisible = 446;
inline constexpr short kAttCalculated = 448;
inline constexpr short kAttUniqueCheck = 451;
inline constexpr short kAttZeroEmpty = 455;
inline constexpr short kAttActiveInEnterData = 456;
inline constexpr short kAttActiveOutsideEnterData = 457;
inline constexpr short kAttNeedsCurrentRecord = 458;
inline constexpr short kAttNoInactiveLook = 461;
inline constexpr short kAttMultiSelect = 463;
inline constexpr short kAttFontNumber = 465;
inline constexpr short kAttFontSize = 466;
inline constexpr short kAttTextStyle = 467;
inline constexpr short kAttAlign = 468;
inline constexpr short kAttLineStyle = 469;
inline constexpr short kAttFloat = 470;
inline constexpr short kAttGridPart = 472;
inline constexpr short kAttContainerItem = 473;
inline constexpr short kAttBorderKind = 494;
inline constexpr short kAttHScrollPos = 498;
inline constexpr short kAttVScrollPos = 499;
inline constexpr short kAttContents = 500;
inline constexpr short kAttSelStart = 501;
inline constexpr short kAttSelEnd = 502;
inline constexpr short kAttFirstVisible = 503;
inline constexpr short kAttLastVisible = 504;
inline constexpr short kAttEnabled = 506;
inline constexpr short kAttSelected = 507;
inline constexpr short kAttDragMode = 508;
inline constexpr short kAttDropFlags = 509;
inline constexpr short kAttDropped = 510;
inline constexpr short kAttDropLines = 511;
inline constexpr short kAttActive = 514;
inline constexpr short kAttTwoLines = 518;
inline constexpr short kAttAutoTab = 519;
inline constexpr short kAttSortGroup = 532;
// A sort field's first switch, $descending (the others follow it).
inline constexpr short kAttDescending = 540;
inline constexpr short kAttButtonStyle = 538;
inline constexpr short kAttClassName = 539;
inline constexpr short kAttDragScope = 548;
inline constexpr short kAttDragIcon = 549;
inline constexpr short kAttChecked = 571;
inline constexpr short kAttCascade = 574;
inline constexpr short kAttAccess = 575;
inline constexpr short kAttFieldText = 579;
inline constexpr short kAttFrameWindow = 584;
inline constexpr short kAttIndex = 595;
inline constexpr short kAttFieldWindow = 597;
inline constexpr short kAttWidths = 657;
// A record's group (the ident of another record, or none) and its lock.
inline constexpr short kAttGroupOf = 722;
inline constexpr short kAttLocked = 723;
inline constexpr short kAttMask = 725;
inline constexpr short kAttHelpId = 759;
inline constexpr short kAttContextMenu = 760;
// A window class's status bar ($statusbar), its panes ($panes), whether
// the window shows it ($showstatusbar) and where ($statusbarpos); a pane's
// place in the bar ($panealign).
inline constexpr short kAttStatusBar = 800;
inline constexpr short kAttPanes = 801;
inline constexpr short kAttStretch = 802;
inline constexpr short kAttHelpPane = 803;
inline constexpr short kAttShowStatusBar = 804;
inline constexpr short kAttPaneAlign = 810;
inline constexpr short kAttMenuBar = 811;
inline constexpr short kAttComponentLibrary = 861;
inline constexpr short kAttComponentName = 862;
inline constexpr short kAttFieldStyle = 887;
inline constexpr short kAttSelfContained = 921;
// A picture's entry name: the picture format it shows ($pictformat).
inline constexpr short kAttPictureName = 931;
inline constexpr short kAttEvents = 956;
inline constexpr short kAttShowMessage = 960;
inline constexpr short kAttIconLibrary = 962;
inline constexpr short kAttPictureAlign = 986;
inline constexpr short kAttMakeSchema = 996;
inline constexpr short kAttDesignColumn = 1005;
inline constexpr short kAttEditor = 1012;
inline constexpr short kAttEditorData = 1013;
// A picture object's tiling (assigned only on picture objects).
inline constexpr short kAttTiled = 1014;
inline constexpr short kAttBackTheme = 1019;
inline constexpr short kAttDesigner = 1035;
inline constexpr short kAttSkin = 1054;
inline constexpr short kAttSkinMode = 1055;
inline constexpr short kAttPrintIf = 1065;
inline constexpr short kAttUserInfo = 1091;
inline constexpr short kAttStatusBarPos = 1100;
inline constexpr short kAttNoContextMenu = 1117;
inline constexpr short kAttReference = 1132;
inline constexpr short kAttSeparator = 1163;
