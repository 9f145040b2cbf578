#pragma once
// What is wrong with an import file, each problem as "FILE:LINE: column: what is wrong".
// The first 50 are kept for the administrator; the rest are only counted, so a file
// wrong on every line neither floods the terminal nor hides that it is wrong.

#include <QString>
#include <QStringList>

namespace backend {

class ImportProblems {
public:
    static constexpr int kListed = 50;

    explicit ImportProblems(QString fileName)
        : m_fileName(std::move(fileName))
    {
    }
    void add(int line, const QString& column, const QString& what);
    bool any() const { return m_count > 0; }
    int count() const { return m_count; }
    /// The listed problems, then how many more there were.
    QStringList lines() const;

private:
    QString m_fileName;
    QStringList m_listed;
    int m_count = 0;
};

} // namespace backend
