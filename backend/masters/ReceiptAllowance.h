#pragma once
// How far past its ordered quantity an order line may be received over all its live
// notes, in percent of the ordered quantity: a setting of the site (0 unless set). The
// order's lines tell it as the most they may receive; the notes' check refuses more.

namespace backend {

class ReceiptAllowance {
public:
    /// 0 to 1000.
    static void setPercent(double percent);
    static double percent();
    /// The ordered quantity times this is the most all live notes may receive.
    static double factor() { return 1 + percent() / 100; }
};

} // namespace backend
