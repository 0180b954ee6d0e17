/*
 * Checks that taking a dialog down hides it at once but deletes it only later.
 */
#include "base/SystemUtils.h"

#include "support/GeometryText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::text;

TEST(SystemUtilsDialogs, HideAndRemoveShrinksTheDialogAndDeletesItLater)
{
    // Turns null by itself when the dialog is deleted, so deletion can be tested without touching
    // freed memory.
    QPointer<QDialog> dialog = new QDialog;
    auto *layout = new QVBoxLayout(dialog);
    auto *content = new QLabel("content");
    content->setMinimumSize(300, 200);
    layout->addWidget(content);
    dialog->setModal(true);
    dialog->show();

    SystemUtils::hideAndRemoveDialog(dialog);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(text(dialog->geometry()), text(QRect(-1000, -1000, 10, 10)));

    // No event loop runs here, so the pending deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    SystemUtils::hideAndRemoveDialog(nullptr);
}

} // namespace
} // namespace orvella
