/*
 * Draws a percentage over itself on standard error and erases it on destruction if anything was
 * drawn.
 */
#include "backend/admin/ProgressLine.h"

#include <cstdio>
#include <unistd.h>

namespace backend {

ProgressLine::ProgressLine(QString what)
    : m_what(std::move(what))
    , m_terminal(isatty(STDERR_FILENO) == 1)
{
    m_since.start();
}

ProgressLine::~ProgressLine()
{
    if (m_shown) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
}

void ProgressLine::show(double done)
{
    // The first call draws at once; later ones within 100 ms of the last drawing are dropped.
    if (!m_terminal || (m_shown && m_since.elapsed() < 100))
        return;
    m_since.restart();
    m_shown = true;
    std::fprintf(stderr, "\r%s: %3d%%\033[K", qPrintable(m_what), static_cast<int>(done * 100));
    std::fflush(stderr);
}

} // namespace backend
