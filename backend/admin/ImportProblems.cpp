/*
 * Counts every problem but formats and keeps only the first kListed, so after 53 problems lines()
 * gives 50 of them and then one line saying 3 more are not listed.
 */
#include "backend/admin/ImportProblems.h"

namespace backend {

void ImportProblems::add(int line, const QString& column, const QString& what)
{
    ++m_count;
    if (m_listed.size() < kListed)
        m_listed.append(QStringLiteral("%1:%2: %3: %4").arg(m_fileName).arg(line).arg(column, what));
}

QStringList ImportProblems::lines() const
{
    QStringList all = m_listed;
    if (m_count > m_listed.size())
        all.append(QStringLiteral("%1: %2 more problems not listed").arg(m_fileName).arg(m_count - m_listed.size()));
    return all;
}

} // namespace backend
