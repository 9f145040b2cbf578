/*
 * Reads a report template from XML into a ReportTemplate, or stops at the first problem and
 * reports its file, line and message. Loader first walks the elements, handing each to the reader
 * for its name, and then checkWhole tests the rules that need every band. The attribute helpers
 * share a convention: an absent attribute leaves a default, a bad one records its message through
 * fail and returns false, and callers pass that false straight up. Each element reader must leave
 * the XML reader at its element's end tag, since the loops go on from there to the next sibling.
 */
#include "host/report/TemplateLoader.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace lirk::report {

// A line of 0 means the problem has no place in the text, as when the file cannot be opened; the
// number is then left out. Otherwise the result reads like "a.xml:12: message".
QString TemplateError::toString() const
{
    if (line > 0)
        return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message);
    return QStringLiteral("%1: %2").arg(fileName, message);
}

namespace {

// Millimetres, upright: width is the shorter side, and readPage swaps the two for landscape.
struct PaperSize {
    const char* name;
    double width;
    double height;
};
constexpr PaperSize kPapers[] = {
    { "A3", 297.0, 420.0 },
    { "A4", 210.0, 297.0 },
    { "A5", 148.0, 210.0 },
    { "Letter", 215.9, 279.4 },
    { "Legal", 215.9, 355.6 },
};

// "title, page-header, ...": the kinds a <band> may name, for the message that refuses another.
QString KnownBandKinds()
{
    QStringList names;
    for (const BandKindTraits& traits : kBandKinds)
        names.append(QLatin1String(traits.name));
    return names.join(QStringLiteral(", "));
}

// One pass over the XML; the first problem stops it and is kept with its line.
class Loader {
public:
    Loader(const QByteArray& xml, const QString& fileName)
        : m_xml(xml)
    {
        // Kept in the template itself, from where run also takes it for an error.
        m_report.fileName = fileName;
    }

    // Works once per Loader: the template is moved out on success, and the XML reader is at its
    // end.
    std::optional<ReportTemplate> run(TemplateError* error)
    {
        // The && keeps checkWhole off a half-read template, whose missing bands would give
        // misleading messages.
        const bool ok = readDocument() && checkWhole();
        if (!ok) {
            if (error)
                *error = { m_report.fileName, m_errorLine, m_error };
            return std::nullopt;
        }
        return std::move(m_report);
    }

private:
    // Returns false so that a caller can record the problem and leave in one statement. Without a
    // line it takes the reader's current one, which fits problems seen while reading; checks made
    // later pass the line stored in the band or item.
    bool fail(const QString& what, int line = -1)
    {
        m_error = what;
        m_errorLine = line >= 0 ? line : int(m_xml.lineNumber());
        return false;
    }
    bool xmlFailed() { return fail(QStringLiteral("the XML is not well formed: %1").arg(m_xml.errorString())); }
    int line() const { return int(m_xml.lineNumber()); }

    bool readDocument()
    {
        // False both for broken XML and when no element is found; hasError tells the two apart.
        if (!m_xml.readNextStartElement())
            return m_xml.hasError() ? xmlFailed() : fail(QStringLiteral("the file holds no <report> element"));
        if (m_xml.name() != u"report")
            return fail(QStringLiteral("the root element is <%1>; a template starts with <report>").arg(m_xml.name()));
        if (!allowOnly({ "version", "title", "font", "font-size" }))
            return false;
        const auto attrs = m_xml.attributes();
        // Compared as text, so "1.0" is refused as well.
        if (attrs.value("version") != u"1")
            return fail(attrs.hasAttribute("version")
                    ? QStringLiteral("version \"%1\" is not known; this program reads version 1")
                          .arg(attrs.value("version"))
                    : QStringLiteral("<report> needs version=\"1\""));
        m_report.title = attrs.value("title").toString();
        // Read before the bands because readBand copies this font into every item as its starting
        // value. What is not given here stays at FontStyle's own default, Arial at 8 points.
        if (attrs.hasAttribute("font"))
            m_defaultFont.family = attrs.value("font").toString();
        if (!number(attrs, "font-size", m_defaultFont.pointSize, 1.0, 200.0))
            return false;
        bool pageSeen = false;
        // The loop ends at the end tag of <report> and also on malformed XML, hence the hasError
        // test after it.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"page") {
                if (pageSeen)
                    return fail(QStringLiteral("a second <page>; a template has one"));
                pageSeen = true;
                if (!readPage())
                    return false;
            } else if (m_xml.name() == u"band") {
                if (!readBand())
                    return false;
            } else {
                return fail(QStringLiteral("unknown element <%1> in <report>").arg(m_xml.name()));
            }
        }
        if (m_xml.hasError())
            return xmlFailed();
        if (!pageSeen)
            return fail(QStringLiteral("the template has no <page>"), 1);
        return true;
    }

    // The paper size is settled in steps: a named paper or the default, then any explicit width or
    // height over it, then the orientation. So paper="A5" with paper-width="140" gives 140 x 210
    // mm.
    bool readPage()
    {
        if (!allowOnly({ "paper", "paper-width", "paper-height", "orientation", "margins", "grows" }))
            return false;
        const auto attrs = m_xml.attributes();
        PageSetup& page = m_report.page;
        // A4 upright, when no paper is named.
        QSizeF portrait { 210.0, 297.0 };
        if (attrs.hasAttribute("paper")) {
            const auto name = attrs.value("paper");
            const PaperSize* found = nullptr;
            for (const PaperSize& paper : kPapers) {
                if (name.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0)
                    found = &paper;
            }
            if (!found)
                return fail(QStringLiteral("unknown paper \"%1\" (A3, A4, A5, Letter, Legal, or paper-width "
                                           "and paper-height)")
                                .arg(name));
            portrait = { found->width, found->height };
        }
        double width = portrait.width(), height = portrait.height();
        // Each value keeps the named paper's figure when its attribute is absent.
        if (!number(attrs, "paper-width", width, 10.0, 5000.0) || !number(attrs, "paper-height", height, 10.0, 5000.0))
            return false;
        const auto orientation = attrs.value("orientation");
        if (!orientation.isEmpty() && orientation != u"portrait" && orientation != u"landscape")
            return fail(QStringLiteral("orientation is portrait or landscape, not \"%1\"").arg(orientation));
        // Assigned in every case: without an orientation the page is portrait, although PageSetup
        // starts as landscape.
        page.landscape = orientation == u"landscape";
        // Explicit sizes are taken as written, and one of the two is enough to prevent the swap.
        // A4 in landscape becomes 297 x 210, while paper-width="300" paper-height="100" stays 300
        // x 100 in either orientation.
        const bool customSize = attrs.hasAttribute("paper-width") || attrs.hasAttribute("paper-height");
        if (page.landscape && !customSize)
            std::swap(width, height);
        page.paperMm = { width, height };
        if (attrs.hasAttribute("margins")) {
            // simplified() reduces runs of white space to single blanks, so the split gives no
            // empty pieces between values. An empty attribute gives one empty piece, which
            // parseNumber refuses.
            const QStringList values = attrs.value("margins").toString().simplified().split(u' ');
            std::vector<double> m;
            for (const QString& v : values) {
                const auto d = parseNumber(v);
                if (!d || *d < 0.0)
                    return fail(QStringLiteral("margins: \"%1\" is not a length in mm").arg(v));
                m.push_back(*d);
            }
            if (m.size() == 1)
                page.marginsMm = { m[0], m[0], m[0], m[0] };
            else if (m.size() == 4)
                page.marginsMm = { m[0], m[1], m[2], m[3] };
            else
                return fail(QStringLiteral("margins takes one value or four (left top right bottom)"));
        }
        if (!boolean(attrs, "grows", page.grows))
            return false;
        // Also catches margins larger than the paper, which make the printable size negative: 210
        // mm of width with 110 mm on both sides leaves -10.
        const QSizeF printable = page.printableMm();
        if (printable.width() < 10.0 || printable.height() < 10.0)
            return fail(QStringLiteral("the margins leave no room on the paper"));
        // Moves to the end tag of <page>, passing over any content, so that the loop in
        // readDocument continues with the next sibling.
        m_xml.skipCurrentElement();
        return true;
    }

    // The band's own attributes come first because its items depend on them: stretch is the
    // default for their growing, and the height bounds their place. The band joins the template
    // only once all its items have passed.
    bool readBand()
    {
        Band band;
        // Kept for checkWhole, which reports on bands after the reader has moved past them.
        band.sourceLine = line();
        if (!allowOnly({ "kind", "name", "dataset", "height", "stretch", "condition" }))
            return false;
        const auto attrs = m_xml.attributes();
        const auto kind = attrs.value("kind");
        const std::optional<BandKind> known = BandKindNamed(kind);
        if (!known)
            return fail(kind.isEmpty() ? QStringLiteral("<band> needs a kind")
                                       : QStringLiteral("unknown band kind \"%1\" (%2)").arg(kind, KnownBandKinds()));
        band.kind = *known;
        band.name = attrs.value("name").toString();
        band.dataSet = attrs.value("dataset").toString();
        // Together these two tests make a dataset present exactly on the bands that print once per
        // row.
        if (IsDataBand(band.kind) && band.dataSet.isEmpty())
            return fail(QStringLiteral("a %1 band needs a dataset").arg(kind));
        if (!IsDataBand(band.kind) && !band.dataSet.isEmpty())
            return fail(QStringLiteral("a %1 band reads no dataset").arg(kind));
        if (!readCondition(attrs, band))
            return false;
        if (!attrs.hasAttribute("height"))
            return fail(QStringLiteral("<band> needs a height"));
        if (!number(attrs, "height", band.heightMm, 0.0, 5000.0) || !boolean(attrs, "stretch", band.stretches))
            return false;
        // SUM finds its band by name, so names may not repeat; bands without a name may. The band
        // being read is not in the list yet and cannot clash with itself.
        if (!band.name.isEmpty() && m_report.findBand(band.name))
            return fail(QStringLiteral("a second band named \"%1\"").arg(band.name));
        while (m_xml.readNextStartElement()) {
            // Each item starts from the report's font and the band's stretch; its reader then
            // overwrites only what the element states.
            TemplateItem item;
            item.sourceLine = line();
            item.font = m_defaultFont;
            item.grows = band.stretches;
            bool ok = false;
            if (m_xml.name() == u"text")
                ok = readText(item);
            else if (m_xml.name() == u"picture")
                ok = readPicture(item);
            else if (m_xml.name() == u"frame")
                ok = readFrame(item);
            else if (m_xml.name() == u"line")
                ok = readLine(item);
            else if (m_xml.name() == u"barcode")
                ok = readBarcode(item);
            else
                return fail(QStringLiteral("unknown element <%1> in <band>").arg(m_xml.name()));
            // The place is checked after the reader has run, since that is what fills in the
            // rectangle.
            if (!ok || !checkPlace(band, item))
                return false;
            band.items.push_back(std::move(item));
        }
        if (m_xml.hasError())
            return xmlFailed();
        m_report.bands.push_back(std::move(band));
        return true;
    }

    // A group header's condition names the field its groups are made by: ds."field".
    bool readCondition(const QXmlStreamAttributes& attrs, Band& band)
    {
        const bool given = attrs.hasAttribute("condition");
        // On other kinds a condition is an error rather than being ignored, and the two condition
        // fields stay unset.
        if (BandTraitsOf(band.kind).tree != BandTreePlace::GroupHeader) {
            if (given)
                return fail(QStringLiteral("only a group-header band has a condition"));
            return true;
        }
        const QString field = attrs.value("condition").toString();
        QString why;
        // The brackets turn the condition into the form the expression parser takes for a field:
        // ds."city" is parsed as [ds."city"]. Exactly one part of kind Field must come out, so a
        // sum, plain text or a field with something after it is refused.
        const auto expression = TextExpression::parse(QLatin1Char('[') + field + QLatin1Char(']'), &why);
        if (field.isEmpty() || !expression || expression->parts.size() != 1
            || expression->parts[0].kind != ExpressionPart::Kind::Field)
            return fail(QStringLiteral("a group-header band needs condition='ds.\"field\"', the field its groups "
                                       "are made by"));
        band.conditionDataSet = expression->parts[0].dataSet;
        band.conditionField = expression->parts[0].field;
        return true;
    }

    // Width and height must be given, while x and y fall back to 0, the left or top edge.
    bool readRect(const QXmlStreamAttributes& attrs, TemplateItem& item)
    {
        double x = 0, y = 0, w = 0, h = 0;
        for (const char* name : { "width", "height" }) {
            if (!attrs.hasAttribute(QLatin1String(name)))
                return fail(QStringLiteral("<%1> needs a %2").arg(m_xml.name(), QLatin1String(name)));
        }
        if (!number(attrs, "x", x, 0.0, 5000.0) || !number(attrs, "y", y, 0.0, 5000.0)
            || !number(attrs, "width", w, 0.0, 5000.0) || !number(attrs, "height", h, 0.0, 5000.0))
            return false;
        item.rectMm = { x, y, w, h };
        return true;
    }

    bool readText(TemplateItem& item)
    {
        item.kind = ItemKind::Text;
        if (!allowOnly({ "x", "y", "width", "height", "name", "font", "font-size", "bold", "italic", "underline",
                "align", "frame", "line-width", "format", "wrap", "grow", "padding" }))
            return false;
        const auto attrs = m_xml.attributes();
        // The chain stops at the first false, so the message recorded is that of the first bad
        // attribute.
        if (!readRect(attrs, item) || !readFont(attrs, item.font) || !alignment(attrs, item.alignment)
            || !frameSides(attrs, "frame", FrameNone, item.frame) || !lineWidth(attrs, item.lineWidthMm)
            || !boolean(attrs, "wrap", item.wordWrap) || !boolean(attrs, "grow", item.grows)
            || !padding(attrs, item.paddingMm))
            return false;
        item.name = attrs.value("name").toString();
        item.format = attrs.value("format").toString();
        if (!checkFormat(item.format))
            return false;
        // Taken before the content is read: a text running over several lines leaves the reader on
        // a later one.
        const int textLine = line();
        // A child element inside the text is an error here, not text to be joined in. The call
        // ends at the element's end tag, so no skip is needed.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return fail(QStringLiteral("<text> holds text only: %1").arg(m_xml.errorString()));
        QString why;
        auto expression = TextExpression::parse(text, &why);
        if (!expression)
            return fail(why, textLine);
        item.text = std::move(*expression);
        return true;
    }

    bool readPicture(TemplateItem& item)
    {
        item.kind = ItemKind::Picture;
        if (!allowOnly({ "x", "y", "width", "height", "name", "field", "keep-aspect", "frame", "line-width" }))
            return false;
        const auto attrs = m_xml.attributes();
        if (!readRect(attrs, item) || !frameSides(attrs, "frame", FrameNone, item.frame)
            || !lineWidth(attrs, item.lineWidthMm) || !boolean(attrs, "keep-aspect", item.keepAspect))
            return false;
        item.name = attrs.value("name").toString();
        const QString field = attrs.value("field").toString();
        QString why;
        // Parsed in brackets as in readCondition, and again only a single field will do: a picture
        // has one source.
        const auto expression = TextExpression::parse(QLatin1Char('[') + field + QLatin1Char(']'), &why);
        if (field.isEmpty() || !expression || expression->parts.size() != 1
            || expression->parts[0].kind != ExpressionPart::Kind::Field)
            return fail(QStringLiteral("<picture> needs field='ds.\"field\"', the data set and field of its image"));
        item.pictureDataSet = expression->parts[0].dataSet;
        item.pictureField = expression->parts[0].field;
        // Any content of the element is passed over.
        m_xml.skipCurrentElement();
        return true;
    }

    bool readFrame(TemplateItem& item)
    {
        item.kind = ItemKind::Frame;
        if (!allowOnly({ "x", "y", "width", "height", "name", "sides", "line-width" }))
            return false;
        const auto attrs = m_xml.attributes();
        // A frame element without sides draws all four, whereas texts and pictures start with
        // none.
        if (!readRect(attrs, item) || !frameSides(attrs, "sides", FrameAll, item.frame)
            || !lineWidth(attrs, item.lineWidthMm))
            return false;
        item.name = attrs.value("name").toString();
        m_xml.skipCurrentElement();
        return true;
    }

    bool readBarcode(TemplateItem& item)
    {
        item.kind = ItemKind::Barcode;
        // Italic, underline and the rest are refused here, so of what readFont can read only
        // family, size and bold reach a barcode.
        if (!allowOnly({ "x", "y", "width", "height", "name", "symbology", "font", "font-size", "bold" }))
            return false;
        const auto attrs = m_xml.attributes();
        if (!readRect(attrs, item) || !readFont(attrs, item.font))
            return false;
        item.name = attrs.value("name").toString();
        const QStringView symbology = attrs.value("symbology");
        // Code 128 is also what an absent or empty symbology gives.
        if (symbology.isEmpty() || symbology == u"code128")
            item.symbology = Symbology::Code128;
        else if (symbology == u"gs1-128")
            item.symbology = Symbology::Gs1_128;
        else
            return fail(QStringLiteral("symbology \"%1\" is not code128 or gs1-128").arg(symbology));
        const int textLine = line();
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return fail(QStringLiteral("<barcode> holds text only: %1").arg(m_xml.errorString()));
        QString why;
        // The data is an expression like a text's, so SUM in it is checked by checkWhole too.
        auto expression = TextExpression::parse(text, &why);
        if (!expression)
            return fail(why, textLine);
        item.text = std::move(*expression);
        // Undoes the band's stretch, which readBand gave every item: a barcode does not grow with
        // its band.
        item.grows = false;
        item.paddingMm = {};
        return true;
    }

    bool readLine(TemplateItem& item)
    {
        item.kind = ItemKind::Line;
        if (!allowOnly({ "x1", "y1", "x2", "y2", "name", "line-width" }))
            return false;
        const auto attrs = m_xml.attributes();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!number(attrs, "x1", x1, 0.0, 5000.0) || !number(attrs, "y1", y1, 0.0, 5000.0)
            || !number(attrs, "x2", x2, 0.0, 5000.0) || !number(attrs, "y2", y2, 0.0, 5000.0)
            || !lineWidth(attrs, item.lineWidthMm))
            return false;
        // The first point is the corner and the second is reached by the size, which may be
        // negative: from (10, 5) to (2, 5) gives x 10 and width -8. This keeps the line's
        // direction; checkPlace normalizes a copy before measuring.
        item.rectMm = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        item.name = attrs.value("name").toString();
        m_xml.skipCurrentElement();
        return true;
    }

    // Changes only what the element states, on top of the font already in place.
    bool readFont(const QXmlStreamAttributes& attrs, FontStyle& font)
    {
        if (attrs.hasAttribute("font"))
            font.family = attrs.value("font").toString();
        return number(attrs, "font-size", font.pointSize, 1.0, 200.0) && boolean(attrs, "bold", font.bold)
            && boolean(attrs, "italic", font.italic) && boolean(attrs, "underline", font.underline);
    }

    // An absent or empty align keeps the item's alignment. Otherwise the words replace it whole,
    // so with only "right" given no vertical flag is set.
    bool alignment(const QXmlStreamAttributes& attrs, int& out)
    {
        const QString words = attrs.value("align").toString().simplified();
        if (words.isEmpty())
            return true;
        int flags = 0;
        for (const QString& word : words.split(u' ')) {
            if (word == u"left")
                flags |= Qt::AlignLeft;
            else if (word == u"right")
                flags |= Qt::AlignRight;
            else if (word == u"hcenter")
                flags |= Qt::AlignHCenter;
            else if (word == u"justify")
                flags |= Qt::AlignJustify;
            else if (word == u"top")
                flags |= Qt::AlignTop;
            else if (word == u"bottom")
                flags |= Qt::AlignBottom;
            else if (word == u"vcenter")
                flags |= Qt::AlignVCenter;
            else if (word == u"center")
                flags |= Qt::AlignCenter;
            else
                return fail(QStringLiteral("unknown alignment \"%1\" (left, right, hcenter, justify, top, "
                                           "bottom, vcenter, center)")
                                .arg(word));
        }
        const int horizontal = flags & Qt::AlignHorizontal_Mask;
        const int vertical = flags & Qt::AlignVertical_Mask;
        // x & (x - 1) clears the lowest set bit, so anything left means two alignments on one
        // axis. In Qt left is 1 and right is 2: together 3, and 3 & 2 = 2 is refused. "center"
        // sets one bit on each axis and passes, and so does a word given twice.
        if ((horizontal & (horizontal - 1)) != 0 || (vertical & (vertical - 1)) != 0)
            return fail(QStringLiteral("align \"%1\" names two horizontal or two vertical alignments").arg(words));
        out = flags;
        return true;
    }

    // The fallback applies only when the attribute is absent; an empty one names no side and gives
    // no frame.
    bool frameSides(const QXmlStreamAttributes& attrs, const char* name, FrameSides fallback, FrameSides& out)
    {
        out = fallback;
        if (!attrs.hasAttribute(QLatin1String(name)))
            return true;
        const QString words = attrs.value(QLatin1String(name)).toString().simplified();
        FrameSides sides = FrameNone;
        for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) {
            // Sides add up, and "none" adds nothing rather than clearing: "none left" is the left
            // side alone.
            if (word == u"all")
                sides |= FrameAll;
            else if (word == u"none")
                continue;
            else if (word == u"left")
                sides |= FrameLeft;
            else if (word == u"top")
                sides |= FrameTop;
            else if (word == u"right")
                sides |= FrameRight;
            else if (word == u"bottom")
                sides |= FrameBottom;
            else
                return fail(
                    QStringLiteral("unknown frame side \"%1\" (all, none, left, top, right, bottom)").arg(word));
        }
        out = sides;
        return true;
    }

    // At 0 the painter leaves frames out, but a line item still gets its one-pixel minimum.
    bool lineWidth(const QXmlStreamAttributes& attrs, double& out)
    {
        return number(attrs, "line-width", out, 0.0, 10.0);
    }

    bool padding(const QXmlStreamAttributes& attrs, QMarginsF& out)
    {
        if (!attrs.hasAttribute("padding"))
            return true;
        const QStringList values = attrs.value("padding").toString().simplified().split(u' ');
        std::vector<double> p;
        for (const QString& v : values) {
            const auto d = parseNumber(v);
            if (!d || *d < 0.0)
                return fail(QStringLiteral("padding: \"%1\" is not a length in mm").arg(v));
            p.push_back(*d);
        }
        // One value goes on all four sides; of two, the first is left and right: "2 1" gives left
        // 2, top 1, right 2, bottom 1.
        if (p.size() == 1)
            out = { p[0], p[0], p[0], p[0] };
        else if (p.size() == 2)
            out = { p[0], p[1], p[0], p[1] };
        else
            return fail(QStringLiteral("padding takes one value or two (horizontal vertical)"));
        return true;
    }

    bool checkFormat(const QString& format)
    {
        if (!format.startsWith(u'%'))
            return true; // a date pattern; anything prints
        // A percent sign, optional width digits, an optional point with digits, then n or f:
        // "%8.2n", "%.0f" and "%f" pass, while "%d" and "%8.n" do not.
        static const QRegularExpression numeric(QStringLiteral("^%\\d*(\\.\\d+)?[nf]$"));
        if (!numeric.match(format).hasMatch())
            return fail(
                QStringLiteral("unknown number format \"%1\" (%W.Dn with separators, %W.Df without)").arg(format));
        return true;
    }

    // Only the right and bottom reach need testing, since the readers accept no coordinate below
    // 0. The element's name is still at hand for the message because the reader stands at its end
    // tag.
    bool checkPlace(const Band& band, const TemplateItem& item)
    {
        // A line drawn leftwards from x = 10 to x = 2 has a right() of 2; normalized, it is 10.
        const QRectF r = item.rectMm.normalized();
        const double printableWidth = m_report.page.printableMm().width();
        // Absorbs rounding: 0.1 + 0.2 comes out slightly above 0.3 and must still fit a width of
        // 0.3.
        const double epsilon = 1e-6;
        if (r.right() > printableWidth + epsilon)
            return fail(QStringLiteral("<%1> reaches %2 mm across; the page prints %3 mm")
                            .arg(m_xml.name())
                            .arg(r.right())
                            .arg(printableWidth),
                item.sourceLine);
        // The height as written counts, even for a band that stretches when printed.
        if (r.bottom() > band.heightMm + epsilon)
            return fail(QStringLiteral("<%1> reaches %2 mm down; its band is %3 mm high")
                            .arg(m_xml.name())
                            .arg(r.bottom())
                            .arg(band.heightMm),
                item.sourceLine);
        return true;
    }

    // Rules over the whole template, once every band is read.
    bool checkWhole()
    {
        const double printableHeight = m_report.page.printableMm().height();
        // All page headers and footers stand on every sheet, so their heights add up. The sum must
        // be complete before the next loop, because a footer may come after the bands it takes
        // room from.
        double fixedPerSheet = 0.0;
        for (const Band& band : m_report.bands) {
            if (BandTraitsOf(band.kind).sheet != SheetPlace::Flow)
                fixedPerSheet += band.heightMm;
        }
        bool masterOpen = false;
        for (size_t i = 0; i < m_report.bands.size(); ++i) {
            const Band& band = m_report.bands[i];
            const BandKindTraits& traits = BandTraitsOf(band.kind);
            const bool perSheet = traits.sheet != SheetPlace::Flow;
            if (perSheet && fixedPerSheet > printableHeight + 1e-6)
                return fail(QStringLiteral("the page headers and footers take %1 mm; a sheet holds %2 mm")
                                .arg(fixedPerSheet)
                                .arg(printableHeight),
                    band.sourceLine);
            // With 190 mm printable and 25 mm of headers and footers, a band may be at most 165 mm
            // high. A taller one would fit on no sheet, and bands in the flow are not split.
            if (!perSheet && band.heightMm + fixedPerSheet > printableHeight + 1e-6)
                return fail(QStringLiteral("the band is %1 mm high; with the page header and footer a sheet "
                                           "holds %2 mm")
                                .arg(band.heightMm)
                                .arg(printableHeight - fixedPerSheet),
                    band.sourceLine);
            // the band tree hangs detail bands in the last master band, until a band ends it
            if (traits.tree == BandTreePlace::Master)
                masterOpen = true;
            else if (traits.endsMaster)
                masterOpen = false;
            // Tested after the flag is updated, so a detail band following the summary is refused
            // even though a master band came earlier.
            if (traits.tree == BandTreePlace::MasterRow && !masterOpen)
                return fail(QStringLiteral("a detail band needs a master band before it"), band.sourceLine);
            const bool heads = traits.tree == BandTreePlace::DataHeader;
            // The bounds test comes first, as a column header may be the last band.
            if (heads && (i + 1 >= m_report.bands.size() || !IsDataBand(m_report.bands[i + 1].kind)))
                return fail(QStringLiteral("a column-header band must come right before a master or detail band"),
                    band.sourceLine);
            if (traits.tree == BandTreePlace::GroupHeader && !checkGroupHeader(i))
                return false;
            if (traits.tree == BandTreePlace::GroupFooter && !checkGroupFooter(i))
                return false;
            // The two are printed together, so they must fit together. With 190 mm printable and
            // 25 taken, a header of 20 and a row of 150 each fit alone, but 20 + 150 + 25 = 195 is
            // refused. Index i + 1 exists here, as a header without a data band after it has
            // already failed.
            if (heads && band.heightMm + m_report.bands[i + 1].heightMm + fixedPerSheet > printableHeight + 1e-6)
                return fail(QStringLiteral("the column header and one row of its band take %1 mm; with the page "
                                           "header and footer a sheet holds %2 mm")
                                .arg(band.heightMm + m_report.bands[i + 1].heightMm)
                                .arg(printableHeight - fixedPerSheet),
                    band.sourceLine);
            // Done here rather than while reading items, because a SUM may name a band that stands
            // further down.
            for (const TemplateItem& item : band.items) {
                for (const ExpressionPart& part : item.text.parts) {
                    if (part.kind != ExpressionPart::Kind::Sum)
                        continue;
                    const Band* summed = m_report.findBand(part.band);
                    if (!summed || !IsDataBand(summed->kind))
                        return fail(QStringLiteral("SUM names the band \"%1\"; there is no master or detail "
                                                   "band of that name")
                                        .arg(part.band),
                            item.sourceLine);
                }
            }
        }
        return true;
    }

    // A group header comes right before its master band (or the column header of it) and
    // groups that band's own rows.
    bool checkGroupHeader(size_t i)
    {
        const Band& header = m_report.bands[i];
        size_t next = i + 1;
        // Steps over one column header at most; whatever follows it must be the master band.
        if (next < m_report.bands.size() && treeOf(next) == BandTreePlace::DataHeader)
            ++next;
        if (next >= m_report.bands.size() || treeOf(next) != BandTreePlace::Master)
            return fail(QStringLiteral("a group-header band must come right before a master band"), header.sourceLine);
        const Band& master = m_report.bands[next];
        // Data set names are compared without regard to case, so "Orders" and "orders" match.
        if (master.dataSet.compare(header.conditionDataSet, Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("the group-header's condition reads \"%1\"; its master band reads \"%2\"")
                            .arg(header.conditionDataSet, master.dataSet),
                header.sourceLine);
        return true;
    }

    // A group footer comes after its master band (and that band's detail bands), once.
    bool checkGroupFooter(size_t i)
    {
        size_t back = i;
        // Walks back over the detail bands until the band before back is of another kind. For
        // group-header, column-header, master, detail, group-footer, i is 4 and back stops at 3;
        // one, two and three before that are the master, the column header and the group header.
        while (back > 0 && treeOf(back - 1) == BandTreePlace::MasterRow)
            --back;
        // Gives nothing when the position would lie before the first band, where the unsigned
        // subtraction would wrap. An empty optional equals none of the kinds, so the tests below
        // simply come out false.
        const auto treeAt = [this](size_t k, int before) {
            return k >= size_t(before) ? std::optional<BandTreePlace>(treeOf(k - size_t(before))) : std::nullopt;
        };
        const bool afterMaster = treeAt(back, 1) == BandTreePlace::Master;
        const bool grouped = treeAt(back, 2) == BandTreePlace::GroupHeader
            || (treeAt(back, 2) == BandTreePlace::DataHeader && treeAt(back, 3) == BandTreePlace::GroupHeader);
        // A second footer in a row fails here, as the band before it is a footer and not the
        // master.
        if (!afterMaster || !grouped)
            return fail(QStringLiteral("a group-footer band must follow a master band that has a group-header"),
                m_report.bands[i].sourceLine);
        return true;
    }

    // The index must be that of an existing band; callers test that before the call.
    BandTreePlace treeOf(size_t band) const { return BandTraitsOf(m_report.bands[band].kind).tree; }

    // Turns a misspelt attribute into an error instead of a silently used default. It reads the
    // current start tag, so it has to run before a reader moves on to the content; names must
    // match in case.
    bool allowOnly(std::initializer_list<const char*> names)
    {
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            bool known = false;
            for (const char* name : names)
                known = known || attribute.name() == QLatin1String(name);
            if (!known)
                return fail(QStringLiteral("unknown attribute \"%1\" on <%2>").arg(attribute.name(), m_xml.name()));
        }
        return true;
    }

    static std::optional<double> parseNumber(QStringView text)
    {
        bool ok = false;
        // The C locale makes "12.5" mean the same whatever the user's regional settings.
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        // Qt's conversion accepts "inf" and "nan" as numbers. A NaN would slip through the range
        // test in number, where both comparisons with it are false.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // Both bounds are allowed values. The target changes only on success, so its value beforehand
    // is the default for an absent attribute.
    bool number(const QXmlStreamAttributes& attrs, const char* name, double& out, double min, double max)
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return true;
        const auto text = attrs.value(QLatin1String(name));
        const auto value = parseNumber(text);
        if (!value)
            return fail(QStringLiteral("%1=\"%2\" is not a number").arg(QLatin1String(name), text));
        if (*value < min || *value > max)
            return fail(
                QStringLiteral("%1=\"%2\" is outside %3 to %4").arg(QLatin1String(name), text).arg(min).arg(max));
        out = *value;
        return true;
    }

    // Only the lower-case words count; "True", "1" and an empty value are errors.
    bool boolean(const QXmlStreamAttributes& attrs, const char* name, bool& out)
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return true;
        const auto text = attrs.value(QLatin1String(name));
        if (text == u"true")
            out = true;
        else if (text == u"false")
            out = false;
        else
            return fail(QStringLiteral("%1 is true or false, not \"%2\"").arg(QLatin1String(name), text));
        return true;
    }

    // Its position is shared by all readers: names, attributes and line numbers are those of the
    // element it stands on.
    QXmlStreamReader m_xml;
    // Filled while reading, so findBand sees only the bands finished so far until checkWhole runs.
    ReportTemplate m_report;
    FontStyle m_defaultFont;
    QString m_error;
    int m_errorLine = 0;
};

} // namespace

std::optional<ReportTemplate> TemplateLoader::loadFile(const QString& path, TemplateError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = { path, 0, QStringLiteral("cannot read the template: %1").arg(file.errorString()) };
        return std::nullopt;
    }
    // The path doubles as the name that messages and the template carry.
    return parse(file.readAll(), path, error);
}

std::optional<ReportTemplate> TemplateLoader::parse(
    const QByteArray& xml, const QString& fileName, TemplateError* error)
{
    // A fresh Loader for every call, so no state passes from one template to the next.
    return Loader(xml, fileName).run(error);
}

} // namespace lirk::report
