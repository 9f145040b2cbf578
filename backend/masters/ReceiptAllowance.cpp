/*
 * Keeps the percentage in one process-wide atomic, so threads can read and set it without a lock.
 */
#include "backend/masters/ReceiptAllowance.h"

#include <atomic>

namespace backend {

namespace {

std::atomic<double> g_percent { 0 };

} // namespace

void ReceiptAllowance::setPercent(double percent)
{
    g_percent = percent;
}

double ReceiptAllowance::percent()
{
    return g_percent;
}

} // namespace backend
