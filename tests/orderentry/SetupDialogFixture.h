#pragma once

#include "lab/Package.h"
#include "lab/PriceList.h"

#include "editor/ImageEditorFixture.h"
#include "support/UiDriver.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {

// The main window with an editor project open on the Edit/Order tab, and the Setup menu's
// dialogs run by real input: the body works the dialog while it is open and ends by closing it.
class SetupDialogFixture : public ImageEditorFixture
{
protected:
    void openWithImage(const TestLabOptions &options = {},
                       const std::function<void(EditorTestProject &)> &prepare = {})
    {
        openEditorProject({QStringLiteral("a")}, prepare, makeTestLab(options));
        edit(kit->images.front());
    }

    // Chooses Setup > item and runs the body on the dialog of that title; a dialog the body leaves
    // open fails the test and is closed after a while, so the menu's call returns.
    void inSetupDialog(const QString &item, const QString &title, const std::function<void(QDialog &)> &body)
    {
        bool ran = false;
        const auto watch = whenWindowShows(title, [&](QWidget *window) {
            auto *dialog = qobject_cast<QDialog *>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTimer::singleShot(20000, dialog, [dialog] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog was left open";
                    dialog->done(QDialog::Rejected);
                }
            });
            body(*dialog);
            ran = true;
        });
        chooseMenuItem(&window(), {QStringLiteral("Setup"), item});
        EXPECT_TRUE(ran) << title.toStdString() << " never showed";
    }

    static QLineEdit *field(const QDialog &dialog, const QString &name)
    {
        auto *found = dialog.findChild<QLineEdit *>(name);
        EXPECT_NE(found, nullptr) << "no field " << name.toStdString();
        return found;
    }
    static void clickTool(const QDialog &dialog, const QString &command)
    {
        auto *button = dialog.findChild<QToolButton *>(command);
        ASSERT_NE(button, nullptr) << command.toStdString();
        click(button);
    }
    // Types the text and moves the focus on with Tab, as a person leaves a field.
    static void typeAndLeave(QLineEdit *field, const QString &text)
    {
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    static ScriptedUser::Reply typed(const QString &text) { return {0, false, text}; }
    static ScriptedUser::Reply cancelled() { return {1, false, QString()}; }

    std::shared_ptr<PriceList> onlyList() const
    {
        const auto lists = PriceList::getPriceLists(kit->lab);
        EXPECT_EQ(lists.size(), 1u);
        return lists.empty() ? nullptr : lists.front();
    }
    static QString fileText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace orvella::test
