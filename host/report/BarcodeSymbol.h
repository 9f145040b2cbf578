#pragma once
// A barcode's bars in modules (the narrowest bar's width), encoded with ZXing: what the
// band engine scales into a barcode item's box.

#include "host/LirkExport.h"
#include "host/report/ReportVocabulary.h"

#include <QString>
#include <vector>

namespace lirk::report {

struct LIRK_EXPORT BarcodeSymbol {
    struct Bar {
        int start = 0; // modules from the symbol's left edge
        int width = 0; // modules
    };
    std::vector<Bar> bars;
    int modules = 0; // the symbol's width without its quiet zones
    QString error; // why nothing was encoded; empty when bars hold the symbol

    bool ok() const { return error.isEmpty(); }
};

/// The quiet zone Code 128 asks for on either side, in modules.
inline constexpr int kBarcodeQuietModules = 10;

LIRK_EXPORT BarcodeSymbol EncodeBarcode(Symbology symbology, const QString& data);

} // namespace lirk::report
