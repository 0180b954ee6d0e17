#pragma once

#include "album/ui/AlbumSetup.h"
#include "widgets/spinner/SpinnerControl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {

// The test's hands on the New Album wizard: its lists by command word, its fields by record key and
// its buttons by name, worked by keyboard and mouse on the step shown. GUI thread.
struct AlbumSetupDriver
{
    // The widget of that name on the step shown.
    template<typename Widget> static Widget *shown(AlbumSetup &dialog, const char *name)
    {
        for (Widget *widget : dialog.findChildren<Widget *>(QString::fromLatin1(name)))
            if (widget->isVisible())
                return widget;
        ADD_FAILURE() << "no visible " << name;
        return nullptr;
    }
    static QStringList items(QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    // Chooses the item from the list's pop-up by the keyboard, as a person does: only the item
    // picked becomes the list's choice.
    static void choose(AlbumSetup &dialog, const char *list, const QString &item)
    {
        QComboBox *box = shown<QComboBox>(dialog, list);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << list;
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString() << " not in " << list;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        QAbstractItemView *popup = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window())) << list;
        while (popup->currentIndex().row() != index) {
            const int before = popup->currentIndex().row();
            QTest::keyClick(popup, before < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(popup->currentIndex().row(), before) << list;
        }
        QTest::keyClick(popup, Qt::Key_Return);
        ASSERT_EQ(box->currentText(), item);
    }
    static void click(AlbumSetup &dialog, const char *button)
    {
        QPushButton *target = shown<QPushButton>(dialog, button);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void type(AlbumSetup &dialog, const char *field, const QString &text)
    {
        QWidget *target = shown<QWidget>(dialog, field);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClicks(target, lines.at(i));
        }
    }
    static void setPages(AlbumSetup &dialog, int pages)
    {
        SpinnerControl *spinner = shown<SpinnerControl>(dialog, "pages");
        ASSERT_NE(spinner, nullptr);
        auto *editor = qobject_cast<QLineEdit *>(spinner->getEditor());
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::number(pages));
    }
};

} // namespace orvella::test
