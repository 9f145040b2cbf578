#pragma once
// Grows a demo database to a site's size straight in the database, a few set-based
// statements per step rather than one request per note: vendors, approved orders of three
// lines (one order per five notes), and notes of three lines, numbered and dated the way
// a site's would be (newest today, about 140 a day back in time; the last few days' notes
// in the working statuses, older ones approved or now and then rejected, one in a hundred
// deleted). The triggers of the schema keep counts and search indexes as any write does.

#include <QString>

namespace backend {
class Database;
}

class NoteGrower {
public:
    static constexpr int kNotesPerDay = 140;
    static constexpr int kNotesPerOrder = 5;

    explicit NoteGrower(backend::Database& database);

    /// Adds notes until the bench's own notes number `notes`, on this thread's connection.
    void growTo(int notes);
    int notes() const { return m_notes; }

    /// The number of the bench's note `index` and of the order it is on.
    static QString noteNumber(int index);
    static QString orderNumber(int index);

private:
    QString number(const char* prefix, const char* value) const;
    QString daysBack(const char* days) const;

    bool m_postgres = false;
    qint64 m_firstVendor = 0;
    qint64 m_firstProject = 0;
    qint64 m_projects = 0;
    int m_notes = 0;
};
