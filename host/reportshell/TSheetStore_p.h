#pragma once
// TSheetStore: the laid-out sheets of a report as the preview keeps them: each packed and
// compressed when it is laid out (a long list holds a few hundred bytes a row instead of
// some kilobytes), unpacked again when it is shown, found in or written, with the last
// few unpacked kept at hand. Not API, but exported: its test and benchmark reach it directly.

#include "host/LirkExport.h"
#include "host/report/DisplayList.h"

#include <QByteArray>
#include <list>
#include <vector>

namespace lirk {

class LIRK_EXPORT TSheetStore {
public:
    void Append(const report::Sheet& sheet);
    int Count() const { return int(m_packed.size()); }
    /// Valid until the next call of At.
    const report::Sheet& At(int index) const;
    /// Bytes the packed sheets take.
    qint64 BytesHeld() const { return m_bytes; }

    static QByteArray Pack(const report::Sheet& sheet);
    static report::Sheet Unpack(const QByteArray& packed);

private:
    std::vector<QByteArray> m_packed;
    qint64 m_bytes = 0;
    mutable std::list<std::pair<int, report::Sheet>> m_unpacked; // most recent first
};

} // namespace lirk
