/*
 * Runs the import or export of one kind of master data, chosen by name. Both commands check their
 * arguments, look up the kind and call prepare() before they use the database; the kind handles
 * the rows, while the commands look after the file, the transaction and the messages. On import
 * the problem list decides the outcome: it is shared by the file reader and the kind, and the
 * transaction is committed only while it is empty.
 */
#include "backend/admin/MasterDataCommands.h"

#include "backend/admin/CommandLine.h"
#include "backend/admin/MasterKind.h"
#include "backend/admin/ProgressLine.h"
#include "backend/db/Database.h"
#include "backend/db/WriteTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace backend::admin {

namespace {

// Null means that the name is unknown and the message has been written, so callers just return
// WrongUse.
std::unique_ptr<MasterKind> kindOf(const QString& command, const QString& name)
{
    auto kind = MasterKind::named(name);
    if (!kind)
        complain(command,
            QStringLiteral("no kind \"%1\"; one of %2").arg(name, MasterKind::names().join(QStringLiteral(", "))));
    return kind;
}

} // namespace

int importCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("import");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Imports master data of KIND from a CSV file, matched by code."));
    parser.addPositionalArgument(QStringLiteral("KIND"), MasterKind::names().join(QStringLiteral(", ")));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the CSV file"));
    if (!parse(parser, command, arguments))
        return WrongUse;
    if (parser.positionalArguments().size() != 2) {
        complain(command, QStringLiteral("takes KIND FILE.csv"));
        return WrongUse;
    }
    const auto kind = kindOf(command, parser.positionalArguments().at(0));
    if (!kind)
        return WrongUse;
    const QString path = parser.positionalArguments().at(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(command, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return Refused;
    }
    // The whole file is in memory before prepare() runs, so an unreadable file is refused without
    // the database being prepared.
    const QByteArray text = file.readAll();
    // The argument false stands where restore and migrate pass their noUpgradeBackup setting; this
    // command offers no such choice.
    if (!prepare(command, false))
        return Refused;

    const QString name = QFileInfo(path).fileName();
    ImportProblems problems(path);
    // The reader is given problems by reference, so problems has to be declared first and outlive
    // it. The kind gets the same object below.
    ImportFile records(text, kind->columns(), problems);
    ImportCounts counts;
    {
        // The block ends the transaction and the progress line before any problem or summary is
        // printed.
        ProgressLine progress(QStringLiteral("importing %1").arg(name));
        Database& database = Database::current();
        WriteTransaction transaction(database);
        // When the header is wrong no record is read, the counts stay zero and the problems found
        // there prevent the commit.
        if (records.readHeader())
            counts = kind->import(database, records, problems, [&progress](double done) { progress.show(done); });
        // Leaving the block without commit() gives up everything the import wrote, which the
        // message below relies on when it says that nothing was changed.
        if (!problems.any())
            transaction.commit();
    }
    if (problems.any()) {
        for (const QString& line : problems.lines())
            std::fprintf(stderr, "%s\n", qPrintable(line));
        complain(command, QStringLiteral("%1 was not imported; nothing was changed").arg(path));
        return Refused;
    }
    // The part about removed order lines appears only when that count is not zero.
    say(QStringLiteral("%1 %2: %3 added, %4 changed, %5 unchanged%6")
            .arg(parser.positionalArguments().at(0), path)
            .arg(counts.added)
            .arg(counts.changed)
            .arg(counts.unchanged)
            .arg(counts.removed ? QStringLiteral(", %1 order lines removed").arg(counts.removed) : QString()));
    return Done;
}

int exportCommand(const QStringList& arguments)
{
    const QString command = QStringLiteral("export");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes master data of KIND as CSV, to FILE or standard output."));
    parser.addPositionalArgument(QStringLiteral("KIND"), MasterKind::names().join(QStringLiteral(", ")));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the CSV file (standard output without it)"));
    if (!parse(parser, command, arguments))
        return WrongUse;
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty() || words.size() > 2) {
        complain(command, QStringLiteral("takes KIND [FILE.csv]"));
        return WrongUse;
    }
    const auto kind = kindOf(command, words.at(0));
    if (!kind)
        return WrongUse;
    if (!prepare(command, false))
        return Refused;
    Database& database = Database::current();
    // With only KIND given, the CSV goes to standard output, and success prints no message that
    // could mix with the data.
    if (words.size() == 1) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly)) {
            complain(command, QStringLiteral("cannot write to standard output"));
            return Refused;
        }
        kind->exportTo(database, out);
        return Done;
    }
    // A file half written is never left under the name asked for.
    QSaveFile out(words.at(1));
    if (!out.open(QIODevice::WriteOnly)) {
        complain(command, QStringLiteral("cannot write %1: %2").arg(words.at(1), out.errorString()));
        return Refused;
    }
    // exportTo() returns nothing, so a failed write shows only at commit(): QSaveFile remembers
    // the error, commit() returns false and the file under the final name stays as it was. Until
    // then the data is in a temporary file.
    kind->exportTo(database, out);
    if (!out.commit()) {
        complain(command, QStringLiteral("cannot write %1: %2").arg(words.at(1), out.errorString()));
        return Refused;
    }
    return Done;
}

} // namespace backend::admin
