#pragma once
// The words a template and its laid-out sheets share: the page, the kinds of bands and
// items, a text's font and a frame's sides. What each kind of band is stands in one table,
// kBandKinds, which the loader checks a template by, the band engine lays it out by and
// the exports group rows by.

#include "host/LirkExport.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <iterator>
#include <optional>

namespace lirk::report {

/// Which sides of a rectangle carry a frame line.
enum FrameSide : unsigned char {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};
using FrameSides = unsigned char;

struct LIRK_EXPORT FontStyle {
    QString family = QStringLiteral("Arial"); // as the template names it; ReportFonts maps it
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

struct LIRK_EXPORT PageSetup {
    QSizeF paperMm { 297.0, 210.0 }; // as printed: width and height after the orientation
    bool landscape = true;
    QMarginsF marginsMm { 10.0, 10.0, 10.0, 10.0 };
    /// The layout grows downwards with its content; it is always cut onto sheets of the paper.
    bool grows = true;
    QSizeF printableMm() const
    {
        return { paperMm.width() - marginsMm.left() - marginsMm.right(),
            paperMm.height() - marginsMm.top() - marginsMm.bottom() };
    }
};

enum class ItemKind : unsigned char { Text, Frame, Line, Picture, Barcode };

/// What a barcode item encodes its data as: Code 128, or GS1-128 (Code 128 led by FNC1,
/// its data the human-readable form "(01)…(10)…").
enum class Symbology : unsigned char { Code128, Gs1_128 };

/// What a kind prints is in kBandKinds; the order here is the order of that table.
enum class BandKind : unsigned char {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailData,
    ReportSummary,
    PageFooter,
    GroupHeader,
    GroupFooter, // the last kind
};

/// Where a band hangs in the tree the printing order runs through: the report runs once,
/// a master band once per row of its data set, and its detail bands inside every row.
enum class BandTreePlace : unsigned char {
    Sheet, // outside the tree: laid on every sheet, at its SheetPlace
    Report, // a child of the report, printed once where it stands
    Master, // a child of the report, printed once per row; the bands below hang in the last one
    MasterRow, // a child of the master band before it, printed inside every row of it
    DataHeader, // heads the data band right after it, again on every sheet that band runs on
    GroupHeader, // opens every group of the master band after it (a data header may stand between)
    GroupFooter, // closes every group of the master band before it (after that band's detail bands)
};

/// Where on a sheet a band is laid.
enum class SheetPlace : unsigned char {
    Flow, // at the cursor, in printing order; never split across sheets
    Top, // at the top of every sheet
    Foot, // at the foot of every sheet
};

struct LIRK_EXPORT BandKindTraits {
    BandKind kind;
    const char* name; // kind="..." in the template format
    BandTreePlace tree;
    SheetPlace sheet = SheetPlace::Flow;
    /// Prints once per row of its data set: it needs dataset=, SUM may name it, the exports
    /// take its rows as the table's rows.
    bool dataBand = false;
    /// The bands after it no longer hang in the master band before it.
    bool endsMaster = false;
    /// Never left alone at a sheet's foot: the first row of the band it heads comes with it.
    bool keptWithNext = false;
    /// When the template starts with it, the first sheet prints it above the page header.
    bool headsFirstSheet = false;
};

inline constexpr BandKindTraits kBandKinds[] = {
    { .kind = BandKind::ReportTitle, .name = "title", .tree = BandTreePlace::Report, .headsFirstSheet = true },
    { .kind = BandKind::PageHeader, .name = "page-header", .tree = BandTreePlace::Sheet, .sheet = SheetPlace::Top },
    { .kind = BandKind::ColumnHeader,
        .name = "column-header",
        .tree = BandTreePlace::DataHeader,
        .keptWithNext = true },
    { .kind = BandKind::MasterData, .name = "master", .tree = BandTreePlace::Master, .dataBand = true },
    { .kind = BandKind::DetailData, .name = "detail", .tree = BandTreePlace::MasterRow, .dataBand = true },
    { .kind = BandKind::ReportSummary, .name = "summary", .tree = BandTreePlace::Report, .endsMaster = true },
    { .kind = BandKind::PageFooter, .name = "page-footer", .tree = BandTreePlace::Sheet, .sheet = SheetPlace::Foot },
    { .kind = BandKind::GroupHeader, .name = "group-header", .tree = BandTreePlace::GroupHeader, .keptWithNext = true },
    { .kind = BandKind::GroupFooter, .name = "group-footer", .tree = BandTreePlace::GroupFooter },
};

// BandTraitsOf indexes the table by kind; the bands outside the tree are the ones the engine
// lays at the top or foot of every sheet.
static_assert(
    [] {
        if (std::size(kBandKinds) != std::size_t(BandKind::GroupFooter) + 1)
            return false;
        for (std::size_t i = 0; i < std::size(kBandKinds); ++i) {
            const BandKindTraits& traits = kBandKinds[i];
            if (std::size_t(traits.kind) != i
                || (traits.tree == BandTreePlace::Sheet) != (traits.sheet != SheetPlace::Flow))
                return false;
        }
        return true;
    }(),
    "kBandKinds holds every BandKind once, at its index");

constexpr const BandKindTraits& BandTraitsOf(BandKind kind)
{
    return kBandKinds[std::size_t(kind)];
}

constexpr bool IsDataBand(BandKind kind)
{
    return BandTraitsOf(kind).dataBand;
}

/// The kind a template's kind="..." names; nothing for a name that is not one.
inline std::optional<BandKind> BandKindNamed(QStringView name)
{
    for (const BandKindTraits& traits : kBandKinds) {
        if (name == QLatin1String(traits.name))
            return traits.kind;
    }
    return std::nullopt;
}

} // namespace lirk::report
