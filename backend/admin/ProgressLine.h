#pragma once
// A line on the terminal saying how far a long command has come ("importing orders.csv:
// 45%"), rewritten in place at most ten times a second and cleared at the end. Nothing
// is written when standard error is not a terminal, so logs and pipes stay clean.

#include <QElapsedTimer>
#include <QString>

namespace backend {

class ProgressLine {
public:
    explicit ProgressLine(QString what);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    /// `done` from 0 to 1.
    void show(double done);

private:
    QString m_what;
    bool m_terminal = false;
    bool m_shown = false;
    QElapsedTimer m_since;
};

} // namespace backend
