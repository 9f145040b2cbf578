#include "tools/lirk-report/ReportCommand.h"

#include "host/report/BandEngine.h"
#include "host/report/JsonDataSource.h"
#include "host/report/SheetSink.h"
#include "host/report/SheetWriterKinds.h"
#include "host/report/TemplateLoader.h"

#include <QFile>
#include <memory>
#include <optional>

namespace lirk::tools {

namespace {

QString Usage()
{
    QStringList names;
    // Several kinds can share a suffix and differ in form, so each suffix is listed once; mid(1)
    // drops the dot, making ".xlsx" into "xlsx".
    for (const report::SheetWriterKind& kind : report::SheetWriterKinds())
        if (!names.contains(kind.suffix.mid(1)))
            names << kind.suffix.mid(1);
    return QStringLiteral(
        "usage: lirk-report TEMPLATE --data NAME=FILE.json[#member] ... [--var NAME=TEXT ...]\n"
        "                   [--cell NAME=TEXT ...] [--locale NAME] [--dpi N] [--flat | --as-printed]\n"
        "                   --out FILE.(%1)\n"
        "  --flat: a .xlsx or .csv as one data table (the default for .csv);\n"
        "  --as-printed: as the sheets print (the default for .xlsx)\n")
        .arg(names.join(u'|'));
}

/// ".pdf, .xlsx, .csv or .png"
QString SuffixList()
{
    QStringList suffixes;
    for (const report::SheetWriterKind& kind : report::SheetWriterKinds())
        if (!suffixes.contains(kind.suffix))
            suffixes << kind.suffix;
    // takeLast needs a non-empty list, so at least one writer kind must be registered.
    const QString last = suffixes.takeLast();
    return suffixes.isEmpty() ? last : suffixes.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Splits at the first equals sign: "a=b=c" gives a and "b=c", and "a=" gives an empty value. Text
// without a sign or without a name is refused, leaving name and value untouched.
bool splitPair(const QString& text, QString& name, QString& value)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return false;
    name = text.left(equals);
    value = text.mid(equals + 1);
    return true;
}

} // namespace

int RunReportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    auto usage = [&](const QString& what) {
        err << "lirk-report: " << what << "\n" << Usage();
        err.flush();
        return 2;
    };
    auto failed = [&](const QString& what) {
        err << what << "\n";
        err.flush();
        return 1;
    };

    QString templatePath, outPath;
    int dpi = 150;
    std::optional<report::SheetForm> form;
    report::DataSets data;
    report::ReportOptions options;
    QList<std::pair<QString, QString>> dataFiles;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto next = [&](QString& value) {
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        QString value, name, text;
        if (argument == u"--data" || argument == u"--var" || argument == u"--cell") {
            if (!next(value) || !splitPair(value, name, text))
                return usage(QStringLiteral("%1 takes NAME=VALUE").arg(argument));
            if (argument == u"--data")
                dataFiles.append({ name, text });
            else if (argument == u"--var")
                options.variables.insert(name, text);
            else
                options.cellTexts.insert(name, text);
        } else if (argument == u"--out") {
            if (!next(outPath))
                return usage(QStringLiteral("--out takes a file"));
        } else if (argument == u"--locale") {
            if (!next(value))
                return usage(QStringLiteral("--locale takes a name such as en_US"));
            options.locale = QLocale(value);
        } else if (argument == u"--dpi") {
            bool ok = false;
            if (!next(value) || (dpi = value.toInt(&ok), !ok) || dpi < 30 || dpi > 1200)
                return usage(QStringLiteral("--dpi takes a number from 30 to 1200"));
        } else if (argument == u"--flat" || argument == u"--as-printed") {
            const auto asked = argument == u"--flat" ? report::SheetForm::Data : report::SheetForm::AsPrinted;
            if (form && *form != asked)
                return usage(QStringLiteral("--flat and --as-printed exclude each other"));
            form = asked;
        } else if (argument == u"--help" || argument == u"-h") {
            out << Usage();
            return 0;
        } else if (argument.startsWith(u"--")) {
            return usage(QStringLiteral("unknown option %1").arg(argument));
        } else if (templatePath.isEmpty()) {
            templatePath = argument;
        } else {
            return usage(QStringLiteral("a second template %1").arg(argument));
        }
    }
    if (templatePath.isEmpty())
        return usage(QStringLiteral("no template given"));
    if (outPath.isEmpty())
        return usage(QStringLiteral("no --out file given"));

    report::TemplateError templateError;
    const auto loaded = report::TemplateLoader::loadFile(templatePath, &templateError);
    if (!loaded)
        return failed(templateError.toString());

    for (const auto& [name, argument] : dataFiles) {
        QString path = argument, member;
        if (const qsizetype hash = argument.lastIndexOf(u'#'); hash > 0) {
            path = argument.left(hash);
            member = argument.mid(hash + 1);
        }
        QString why;
        int line = 0;
        auto source = report::JsonDataSource::fromFile(path, member, &why, &line);
        if (!source)
            return failed(line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(why)
                                   : QStringLiteral("%1: %2").arg(path, why));
        data.add(name, std::shared_ptr<const report::DataSource>(std::move(source)));
    }

    const report::SheetWriterKind* kind = report::SheetWriterKindOf(outPath);
    if (!kind)
        return usage(QStringLiteral("%1: the output is a %2 file").arg(outPath, SuffixList()));
    if (form && form != kind->form) {
        kind = report::SheetWriterKindOf(outPath, form);
        if (!kind)
            return usage(QStringLiteral("%1: --flat takes a .xlsx or .csv output").arg(outPath));
    }
    const std::unique_ptr<report::SheetSink> sink = kind->create(outPath, { loaded->title, dpi });
    report::BandEngine engine(*loaded, data, options);
    QString error;
    if (!report::WriteReport(engine, *sink, &error))
        return failed(error);
    out << "wrote " << outPath << "\n";
    out.flush();
    return 0;
}

} // namespace lirk::tools
