#pragma once
// The data modes a screen can be in, and what a mode does to a registered control.

namespace lirk {

enum TDataMode { dmBrowse, dmAdd, dmEdit, dmDelete, dmDetail, dmCustom1, dmCustom2 };

enum TControlAction { caVisible, caHidden, caEnabled, caDisabled };

} // namespace lirk
