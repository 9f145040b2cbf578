// Display formats of grid columns.
#include "host/data/TDisplayFormat.h"

#include "tests/support/PrintTo.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace lirk;

struct FormatCase {
    // Doubles as the gtest case name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QVariant value;
    TFieldType type;
    const char* format;
    const char* text;
};

// Found by gtest through the argument's type; failures then show the case name and not the bytes
// of the struct.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class TDisplayFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    // The default locale is process-wide. The expected texts have comma groups and a decimal
    // point, so it is fixed here to make them independent of the machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(TDisplayFormat, FormatsTheValue)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatValue(c.value, c.type, QString::fromLatin1(c.format)), QString::fromUtf8(c.text));
}

// In "0.0,0" the comma asks for grouping and two decimals result: 1234.5 gives 1,234.50. A double
// holds 0.125 exactly, so it is a true tie and goes away from zero to 0.13, and -0.001 rounds to
// 0.00 without a sign. In dates mm is the month, but after hh it is the minute, so 9:41 on 5 March
// gives 05/03/24 09:41.
INSTANTIATE_TEST_SUITE_P(Cases, TDisplayFormat,
    ::testing::Values(FormatCase { "groupedTwoDecimals", 1234.5, TFieldType::Float, "0.0,0", "1,234.50" },
        FormatCase { "groupedMillions", 1234567.891, TFieldType::Currency, "0.0,0", "1,234,567.89" },
        FormatCase { "hashPattern", -9876543.2, TFieldType::Float, "#,##0.00", "-9,876,543.20" },
        FormatCase { "noGrouping", 1234.5, TFieldType::Float, "0.00", "1234.50" },
        FormatCase { "optionalDecimals", 0.5, TFieldType::Float, "0.###", "0.5" },
        FormatCase { "optionalDecimalsAllZero", 2.0, TFieldType::Float, "0.##", "2" },
        FormatCase { "noNegativeZero", -0.001, TFieldType::Float, "0.00", "0.00" },
        FormatCase { "roundsHalfAwayInDisplay", 0.125, TFieldType::Float, "0.00", "0.13" },
        FormatCase { "plainFloat", 0.1, TFieldType::Float, "", "0.1" },
        FormatCase { "integerGrouped", 1234567, TFieldType::LargeInt, "#,##0", "1,234,567" },
        FormatCase { "null", QVariant(QMetaType::fromType<double>()), TFieldType::Float, "0.0,0", "" },
        FormatCase { "date", QDate(2024, 3, 5), TFieldType::Date, "dd/mm/yyyy", "05/03/2024" },
        FormatCase { "dateTimeMinutes", QDateTime(QDate(2024, 3, 5), QTime(14, 7)), TFieldType::DateTime,
            "dd-mm-yyyy hh:nn", "05-03-2024 14:07" },
        FormatCase { "minutesAfterHour", QDateTime(QDate(2024, 3, 5), QTime(9, 41)), TFieldType::DateTime,
            "dd/mm/yy hh:mm", "05/03/24 09:41" },
        FormatCase { "text", QString("PO-1"), TFieldType::String, "", "PO-1" }),
    [](const auto& info) { return std::string(info.param.name); });
