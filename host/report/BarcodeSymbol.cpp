/*
 * Turns a barcode's data into bar positions counted in modules. The symbology decides how the data
 * is checked and rewritten into the characters ZXing encodes; ZXing answers with a one-row bit
 * matrix, whose runs of set bits become the bars. A failure leaves no bars and fills the error
 * text, so callers test ok() before drawing.
 */
#include "host/report/BarcodeSymbol.h"

#include "core/Gs1Scan.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <exception>

namespace lirk::report {
namespace {

// ZXing's Code 128 writer takes this character for FNC1.
constexpr wchar_t kFnc1 = L'\u00f1';

std::wstring ToWide(const QString& text)
{
    std::wstring out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text)
        out.push_back(wchar_t(c.unicode()));
    return out;
}

} // namespace

BarcodeSymbol EncodeBarcode(Symbology symbology, const QString& data)
{
    BarcodeSymbol symbol;
    if (data.isEmpty()) {
        symbol.error = QStringLiteral("no data to encode");
        return symbol;
    }
    std::wstring contents;
    if (symbology == Symbology::Gs1_128) {
        const QString elements = core::gs1::elementString(data);
        if (elements.isEmpty()) {
            symbol.error = QStringLiteral("\"%1\" is not a GS1 element string \"(01)…(10)…\"").arg(data);
            return symbol;
        }
        // The leading FNC1 marks a Code 128 symbol as GS1 data; a group separator becomes FNC1
        // too, which ends a field of variable length.
        contents.push_back(kFnc1);
        for (QChar c : elements)
            contents.push_back(c == QChar(core::gs1::kGroupSeparator) ? kFnc1 : wchar_t(c.unicode()));
    } else {
        // The range also keeps out U+00F1, which the writer would take for FNC1.
        for (QChar c : data)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
                symbol.error = QStringLiteral("Code 128 holds printable ASCII only: \"%1\"").arg(data);
                return symbol;
            }
        contents = ToWide(data);
    }
    ZXing::BitMatrix matrix;
    try {
        // One row, no margin: the matrix is the symbol one module a pixel.
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).setMargin(0).encode(contents, 0, 1);
    } catch (const std::exception& e) {
        symbol.error = QStringLiteral("cannot encode \"%1\": %2").arg(data, QString::fromUtf8(e.what()));
        return symbol;
    }
    symbol.modules = matrix.width();
    // Each pass skips one clear module or takes a whole run of set ones: 1101 gives the bars {0,
    // 2} and {3, 1}.
    for (int x = 0; x < matrix.width();) {
        if (!matrix.get(x, 0)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < matrix.width() && matrix.get(x, 0))
            ++x;
        symbol.bars.push_back({ start, x - start });
    }
    return symbol;
}

} // namespace lirk::report
