#pragma once
// Running a one-row picker modally. The screen parents the picker, so closing the screen
// while the picker's loop runs takes the picker with it; the caller holds it in a QPointer.

#include "host/ui/TBrowseDlg.h"

#include <QPointer>
#include <memory>

namespace grn {

/// Shows the picker; gives it back, owned, when a row was chosen (its data set stands on that
/// row), and null when the user cancelled or the picker went with its screen. A picker not
/// given back is freed here.
inline std::unique_ptr<lirk::TBrowseDlg> RunPicker(const QPointer<lirk::TBrowseDlg>& dialog)
{
    const int result = dialog->ShowModal();
    if (!dialog)
        return nullptr;
    std::unique_ptr<lirk::TBrowseDlg> picker(dialog.data());
    if (result != 1)
        return nullptr;
    return picker;
}

} // namespace grn
