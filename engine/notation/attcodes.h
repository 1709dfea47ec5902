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
inline constexpr short kAttGroup = attnums::kGroup;
inline constexpr short kAttIdent = attnums::kIdent;
inline constexpr short kAttFindName = attnums::kFindname;

// Attributes of windows, fields and the other objects.
inline constexpr short kAttIcon = 250;
inline constexpr short kAttTooltip = 262;
inline constexpr short kAttRedraw = 327;
inline constexpr short kAttTitle = 400;
inline constexpr short kAttTop = 401;
inline constexpr short kAttLeft = 402;
inline constexpr short kAttHeight = attnums::kHeight;
inline constexpr short kAttWidth = attnums::kWidth;
inline constexpr short kAttHScroll = 409;
inline constexpr short kAttVScroll = 410;
inline constexpr short kAttDataName = 443;
inline constexpr short kAttText = 444;
inline constexpr short kAttVisible = 446;
inline constexpr short kAttCalculated = 448;
inline constexpr short kAttFontSize = 466;
inline constexpr short kAttTextStyle = 467;
inline constexpr short kAttAlign = 468;
inline constexpr short kAttLineStyle = 469;
inline constexpr short kAttFloat = 470;
inline constexpr short kAttBorderKind = 494;
inline constexpr short kAttHScrollPos = 498;
inline constexpr short kAttVScrollPos = 499;
inline constexpr short kAttEnabled = 506;
inline constexpr short kAttAccess = 575;
inline constexpr short kAttHelpId = 759;
inline constexpr short kAttFieldStyle = 887;
inline constexpr short kAttEvents = 956;
inline constexpr short kAttShowMessage = 960;
inline constexpr short kAttBackTheme = 1019;
inline constexpr short kAttSkinMode = 1055;
inline constexpr short kAttUserInfo = 1091;
inline constexpr short kAttNoContextMenu = 1117;
