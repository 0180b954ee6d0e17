#include "framework/DialogDefaults.h"

#include "support/EventWait.h"
#include "support/TempHomeTest.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A dialog as the program builds many: a field, then "Cancel", "Delete" and the main action.
class DialogDefaultsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        auto *row = new QHBoxLayout(&dialog);
        row->addWidget(field);
        for (QPushButton *button : {cancel, remove, main}) {
            row->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, &dialog, [this, button] { pressed << button->text(); });
        }
        DialogDefaults::keepOffReturn(remove);
        DialogDefaults::setMainAction(main);
        dialog.show();
        ASSERT_TRUE(test::waitUntil([this] { return dialog.isVisible(); }));
    }

    QDialog dialog;
    QLineEdit *field = new QLineEdit;
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancel"));
    QPushButton *remove = new QPushButton(QStringLiteral("Delete"));
    QPushButton *main = new QPushButton(QStringLiteral("Open"));
    QStringList pressed;
};

TEST_F(DialogDefaultsTest, ReturnPressesTheMainActionAndNeverTheDestructiveButton)
{
    EXPECT_TRUE(main->isDefault());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList({"Open"}));

    // Holding the focus, the destructive button still leaves Return to the main action.
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList({"Open", "Open"}));
    QTest::keyClick(remove, Qt::Key_Space);
    EXPECT_EQ(pressed, QStringList({"Open", "Open", "Delete"}));
}

// A panel built on its own, its main action marked there, and only then put into a dialog whose
// first button takes the focus as the dialog opens.
TEST(DialogDefaultsPanelTest, AMainActionMarkedBeforeItsPanelJoinsADialogAnswersReturnOnceTheFocusMoves)
{
    auto *panel = new QWidget;
    auto *field = new QLineEdit(panel);
    auto *ok = new QPushButton(QStringLiteral("OK"), panel);
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(field);
    panelRow->addWidget(ok);
    DialogDefaults::setMainAction(ok);

    QDialog dialog;
    auto *row = new QHBoxLayout(&dialog);
    auto *sort = new QPushButton(QStringLiteral("Sort"));
    row->addWidget(sort);
    row->addWidget(panel);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&pressed] { ++pressed; });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(test::waitUntil([&dialog] { return dialog.isActiveWindow(); }));
    sort->setFocus();
    field->setFocus();

    EXPECT_TRUE(ok->isDefault());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
}

} // namespace
} // namespace orvella
