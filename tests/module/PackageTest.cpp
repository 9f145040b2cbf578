// The package's registration through its exported entry points and through the host's
// loader.
#include "host/registry/PackageInfo.h"
#include "host/registry/TClassRegistry.h"
#include "host/registry/TPackageLoader.h"
#include "host/rest/RestSettings.h"
#include "tests/support/PrintTo.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
// Declared with C linkage so the names match the package's unmangled entry points. Calls to
// Initialize and Finalize must balance in each test, because the class registry they change is one
// instance shared by the tests.
void Initialize(void);
void Finalize(void);
const TPackageInfoTable* GetPackageInfoTable(void);
const TPackageVersionInfo* GetPackageVersionInfo(void);
}

namespace {

// Find gives null for a class name that is not registered.
bool Registered(const char* name)
{
    return lirk::TClassRegistry::Instance().Find(QString::fromLatin1(name)) != nullptr;
}

bool BothRegistered()
{
    return Registered("TGoodsRecNotesFrm") && Registered("TGoodsRecNotesRepFrm");
}

// This is not the opposite of BothRegistered: with just one screen registered both give false, so
// a half-done start or stop fails either check.
bool NoneRegistered()
{
    return !Registered("TGoodsRecNotesFrm") && !Registered("TGoodsRecNotesRepFrm");
}

} // namespace

TEST(PackageEntryPoints, InitializeRegistersBothScreensInOrderAndFinalizeWithdrawsThem)
{
    // Fails when an earlier test left a screen registered, which would make the checks below
    // meaningless.
    ASSERT_TRUE(NoneRegistered());
    Initialize();
    EXPECT_TRUE(BothRegistered());
    const QStringList names = lirk::TClassRegistry::Instance().Names();
    // indexOf gives -1 for a missing name, which would also pass as "less than"; the check that
    // both are registered has to come first.
    EXPECT_LT(
        names.indexOf(QStringLiteral("TGoodsRecNotesFrm")), names.indexOf(QStringLiteral("TGoodsRecNotesRepFrm")));
    Finalize();
    EXPECT_TRUE(NoneRegistered());
}

TEST(PackageEntryPoints, StartingThePackageSwitchesTheProcessToLocalTimeStamps)
{
    // Cleared first, so that a true afterwards can only come from Initialize.
    lirk::SetRestUseLocalTimeStamps(false);
    Initialize();
    EXPECT_TRUE(lirk::RestUseLocalTimeStamps());
    Finalize();
}

TEST(PackageEntryPoints, OnlyTheLastMatchingShutDownUnregisters)
{
    Initialize();
    // The start-ups are counted: two calls bring the count to 2, the first Finalize takes it to 1
    // and the screens stay, the second takes it to 0 and they go.
    Initialize(); // a second start-up only counts
    EXPECT_EQ(lirk::TClassRegistry::Instance().Names().count(QStringLiteral("TGoodsRecNotesFrm")), 1);
    Finalize();
    EXPECT_TRUE(BothRegistered());
    Finalize();
    EXPECT_TRUE(NoneRegistered());
    // The count must not drop below 0, or the Initialize that follows would only bring it back to
    // 0 and register nothing.
    Finalize(); // unmatched: nothing to withdraw, and the next start-up still registers
    Initialize();
    EXPECT_TRUE(BothRegistered());
    Finalize();
    EXPECT_TRUE(NoneRegistered());
}

TEST(PackageEntryPoints, ASecondStartUpRegistersNothingAgain)
{
    // The registry takes the same class twice without a trace, so a second registration
    // only shows when a class withdrawn behind the package's back comes back.
    Initialize();
    ASSERT_TRUE(lirk::TClassRegistry::Instance().Unregister(QStringLiteral("TGoodsRecNotesFrm")));
    Initialize();
    // The second start-up only raised the count, so the class taken out by hand stays out.
    EXPECT_FALSE(Registered("TGoodsRecNotesFrm"));
    EXPECT_TRUE(Registered("TGoodsRecNotesRepFrm"));
    Finalize();
    EXPECT_TRUE(Registered("TGoodsRecNotesRepFrm"));
    // The last stop must cope with a class that is no longer there to unregister.
    Finalize();
    EXPECT_TRUE(NoneRegistered());
}

TEST(PackageEntryPoints, UnitTableListsRequiredUnitsFirstAndRegistrationLastWithStartUp)
{
    const TPackageInfoTable* table = GetPackageInfoTable();
    ASSERT_NE(table, nullptr);
    QStringList names;
    // Ends as the highest index that has a start-up routine, or stays -1 if none has; that is why
    // it is checked before it is used as an index.
    int lastWithStartUp = -1;
    for (int i = 0; i < table->unitCount; ++i) {
        names << QString::fromLatin1(table->units[i].name);
        if (table->units[i].initialization)
            lastWithStartUp = i;
    }
    int lirkCount = 0;
    const TPackageUnitEntry* lirkUnits = lirk::LirkPackageUnits(&lirkCount);
    // Stops the test before the loop below could read past the end of the table, and demands at
    // least one unit besides the host's.
    ASSERT_GT(table->unitCount, lirkCount);
    for (int i = 0; i < lirkCount; ++i)
        EXPECT_STREQ(table->units[i].name, lirkUnits[i].name);
    // A missing unit gives -1, which is below lirkCount and fails here as well.
    for (const char* own : { "vek", "VekPackageU", "GoodsRecNotesFrmU", "GoodsRecNotesRepFrmU" })
        EXPECT_GE(names.indexOf(QString::fromLatin1(own)), lirkCount) << own;
    ASSERT_GE(lastWithStartUp, 0);
    // Units start in table order, so the registration unit comes after those it relies on.
    EXPECT_STREQ(table->units[lastWithStartUp].name, "VekPackageU");
    EXPECT_NE(table->units[lastWithStartUp].finalization, nullptr);
}

TEST(PackageEntryPoints, VersionRecord)
{
    const TPackageVersionInfo* info = GetPackageVersionInfo();
    EXPECT_STREQ(info->packageName, "vek");
    EXPECT_STREQ(info->fileVersion, "1.0.0.0");
    EXPECT_STREQ(info->productVersion, "1.0.0.0");
    EXPECT_EQ(info->language, 0x0409);
    EXPECT_EQ(info->codePage, 0x04E4);
    EXPECT_STREQ(info->fileDescription, "vek");
    EXPECT_STREQ(info->productName, "vek");
}

TEST(PackageLoader, LoadStartsThePackageAndUnloadStopsIt)
{
    lirk::TPackageLoader loader;
    // Nothing here calls Initialize, so the registered screens can only come from the loader
    // starting the package.
    ASSERT_TRUE(loader.Load(QStringLiteral(VEK_PACKAGE_FILE))) << loader.ErrorString().toStdString();
    EXPECT_TRUE(BothRegistered());
    ASSERT_NE(loader.InfoTable(), nullptr);
    for (const char* name : { "TGoodsRecNotesFrm", "TGoodsRecNotesRepFrm" }) {
        QWidget* screen = lirk::TClassRegistry::Instance().Create(QLatin1String(name), nullptr);
        ASSERT_NE(screen, nullptr) << name;
        // The registered name and the class Qt reports must agree, since the host asks for screens
        // by that name.
        EXPECT_STREQ(screen->metaObject()->className(), name);
        // A base screen, so the shell's language change and close query reach it.
        EXPECT_TRUE(screen->inherits("lirk::TBaseChildFrm")) << name;
        // The screen has no parent, so the test must free it, and before Unload, because its
        // destructor is code inside the package.
        delete screen;
    }
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_TRUE(NoneRegistered());
    // After the unload the name is unknown, and Create must answer null instead of reaching into
    // the unloaded package.
    EXPECT_EQ(lirk::TClassRegistry::Instance().Create(QStringLiteral("TGoodsRecNotesFrm"), nullptr), nullptr);
}

TEST(PackageLoader, ReportsMissingFilesBrokenLibrariesAndMissingEntryPoints)
{
    // One loader takes all three failures in turn, so a failed Load must leave it ready for the
    // next.
    lirk::TPackageLoader loader;
    EXPECT_FALSE(loader.Load(QStringLiteral("/nonexistent/libvek.so")));
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("was not found"))) << loader.ErrorString().toStdString();

    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("libjunk.so"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closing writes the buffered text out, so the loader finds a file with content that is no
    // library.
    file.close();
    EXPECT_FALSE(loader.Load(junk));
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("could not be loaded")))
        << loader.ErrorString().toStdString();

    // The host's own library is a shared library but no package.
    EXPECT_FALSE(loader.Load(QStringLiteral(LIRK_LIBRARY_FILE)));
    // This file does load as a library and fails a step later, at the lookup of the entry points,
    // so the message names the one it missed.
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("Initialize"))) << loader.ErrorString().toStdString();
    EXPECT_FALSE(loader.IsLoaded());
}

// The package's contract is its C entry points: everything else it holds (the screens, the
// copies of Qt's inline code it uses) is bound inside it, so no other library or package
// can bind to it or clash with it.
TEST(PackageSymbols, TheDynamicSymbolTableHoldsTheEntryPointsOnly)
{
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    ASSERT_FALSE(nm.isEmpty()) << "nm (binutils) is needed to read the package's symbols";
    QProcess process;
    // -D reads the dynamic symbols, the ones other libraries can bind to, and --defined-only
    // leaves out those the package merely imports, such as Qt's.
    process.start(nm, { QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(VEK_PACKAGE_FILE) });
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList names;
    // The symbol name is the last field of each nm line, so section -1 picks it whatever stands
    // before it.
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u' ', -1);
    // Sorted so the comparison does not depend on the order nm prints in.
    names.sort();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("Finalize"), QStringLiteral("GetPackageInfoTable"),
            QStringLiteral("GetPackageVersionInfo"), QStringLiteral("Initialize") }));
}
