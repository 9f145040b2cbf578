/*
 * Checks the rules by which widget classes are registered under a name, found, created and
 * withdrawn. A name belongs to the first class that takes it: registering the same class again
 * succeeds without a second entry, while another class is refused. All tests work on the one
 * process-wide registry, so each must remove "QLabel" before it ends or the next would start with
 * the name taken.
 */
#include "host/registry/TClassRegistry.h"
#include "tests/support/PrintTo.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using lirk::TClassRegistry;

TEST(ClassRegistry, FindsByNameUntilUnregistered)
{
    auto& registry = TClassRegistry::Instance();
    EXPECT_TRUE(lirk::RegisterClass<QLabel>());
    ASSERT_NE(registry.Find(QStringLiteral("QLabel")), nullptr);
    // Created without a parent, the widget has no other owner, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> label(registry.Create(QStringLiteral("QLabel"), nullptr));
    ASSERT_TRUE(label);
    EXPECT_TRUE(qobject_cast<QLabel*>(label.get()));
    EXPECT_TRUE(lirk::UnRegisterClass<QLabel>());
    EXPECT_EQ(registry.Find(QStringLiteral("QLabel")), nullptr);
    EXPECT_EQ(registry.Create(QStringLiteral("QLabel"), nullptr), nullptr);
    EXPECT_FALSE(lirk::UnRegisterClass<QLabel>());
}

TEST(ClassRegistry, SameClassTwiceIsHarmlessButANameCannotBeTakenOver)
{
    auto& registry = TClassRegistry::Instance();
    ASSERT_TRUE(lirk::RegisterClass<QLabel>());
    EXPECT_TRUE(lirk::RegisterClass<QLabel>());
    EXPECT_EQ(registry.Names().count(QStringLiteral("QLabel")), 1);
    const bool takenOver = registry.Register({ QStringLiteral("QLabel"), &QPushButton::staticMetaObject,
        [](QWidget* p) -> QWidget* { return new QPushButton(p); } });
    EXPECT_FALSE(takenOver);
    EXPECT_EQ(registry.Find(QStringLiteral("QLabel"))->metaObject, &QLabel::staticMetaObject);
    EXPECT_FALSE(registry.Register({ QString(), &QLabel::staticMetaObject, {} }));
    lirk::UnRegisterClass<QLabel>();
}

TEST(ClassRegistry, AClassRefusedItsNameCannotWithdrawTheOneHoldingIt)
{
    auto& registry = TClassRegistry::Instance();
    ASSERT_TRUE(registry.Register({ QStringLiteral("QLabel"), &QPushButton::staticMetaObject,
        [](QWidget* p) -> QWidget* { return new QPushButton(p); } }));
    EXPECT_FALSE(lirk::RegisterClass<QLabel>());
    // Withdrawing by class must compare the class held under the name, not the name alone.
    EXPECT_FALSE(lirk::UnRegisterClass<QLabel>());
    ASSERT_NE(registry.Find(QStringLiteral("QLabel")), nullptr);
    EXPECT_EQ(registry.Find(QStringLiteral("QLabel"))->metaObject, &QPushButton::staticMetaObject);
    // Withdrawing by name asks for no class, so it can remove the QPushButton entry.
    EXPECT_TRUE(registry.Unregister(QStringLiteral("QLabel")));
}
