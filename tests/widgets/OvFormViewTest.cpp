/*
 * Checks how the attributes of an HTML input element become a Qt control, and what a click on an
 * image input submits. Each test builds a view from a bare attribute list, calls createComponent
 * and inspects the widget it returns. That widget has no parent, so the test holds it in a
 * unique_ptr.
 */
#include "widgets/OvFormView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {
namespace {

OvFormView inputView(const QList<QPair<QString, QString>> &attributes)
{
    HtmlPage::Element element;
    element.name = QStringLiteral("input");
    element.attributes = attributes;
    return OvFormView(element, QUrl(QStringLiteral("http://127.0.0.1:1/page.php")));
}

// The number starts after the hash wherever that stands, and a text without a hash is read whole.
// "x#00FF00" is therefore green and "0000FF" blue, while "red" is not hexadecimal and gives no
// colour. Of a longer number the low 24 bits count: 0x1FF0000 leaves FF0000.
TEST(OvFormViewTest, TheBackgroundColourIsTheHexadecimalNumberAfterTheHash)
{
    struct Case
    {
        QString bgcolor;
        std::optional<QColor> expected;
    };
    const std::vector<Case> cases{{"#FF0000", QColor(255, 0, 0)},
                                  {"0000FF", QColor(0, 0, 255)},
                                  {"red", std::nullopt},
                                  {"x#00FF00", QColor(0, 255, 0)},
                                  {"#1FF0000", QColor(255, 0, 0)}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.bgcolor.toStdString());
        const OvFormView view = inputView({{"type", "checkbox"}, {"bgcolor", each.bgcolor}});
        EXPECT_EQ(view.backgroundColour(), each.expected);
        std::unique_ptr<QWidget> box(view.createComponent());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->autoFillBackground(), each.expected.has_value()) << "opaque only with a colour";
        if (each.expected) {
            EXPECT_EQ(box->palette().color(box->backgroundRole()), *each.expected);
        }
    }
    EXPECT_EQ(inputView({{"type", "checkbox"}}).backgroundColour(), std::nullopt);
}

TEST(OvFormViewTest, BordersFollowTheBorderAttributeByType)
{
    struct Case
    {
        QString type;
        QString border; // null: no attribute
        bool removed;
    };
    // The same value works differently by type. A "0" removes the border of an image, radio or
    // text control but keeps that of a checkbox, which loses it when the attribute is absent. An
    // image also loses it when absent.
    const std::vector<Case> cases{{"image", QString(), true}, {"image", "0", true},   {"image", "1", false},
                                  {"checkbox", "0", false},   {"checkbox", QString(), true},
                                  {"radio", "0", true},       {"radio", "1", false},  {"text", "0", true},
                                  {"text", "1", false}};
    for (const Case &each : cases) {
        SCOPED_TRACE(QString(each.type + " " + each.border).toStdString());
        QList<QPair<QString, QString>> attributes{{"type", each.type}, {"src", "go.png"}};
        // Absent and "0" are separate cases, so a null border must leave the attribute out and not
        // add an empty one.
        if (!each.border.isNull())
            attributes.append({"border", each.border});
        std::unique_ptr<QWidget> control(inputView(attributes).createComponent());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(OvFormView::isBorderRemoved(control.get()), each.removed);
    }
}

TEST(OvFormViewTest, ControlsStartFromThePagesAttributesAndUnknownTypesGetNone)
{
    // A size of zero, an empty one and one that is not a number fall back to 20 columns; 8 is
    // taken as it is.
    for (const auto &[size, columns] : std::vector<std::pair<QString, int>>{{"0", 20}, {"", 20}, {"8", 8}, {"x", 20}}) {
        std::unique_ptr<QWidget> field(inputView({{"type", "text"}, {"size", size}, {"value", "v"}}).createComponent());
        EXPECT_EQ(OvFormView::columns(field.get()), columns) << size.toStdString();
        EXPECT_EQ(qobject_cast<QLineEdit *>(field.get())->text(), QStringLiteral("v"));
    }
    std::unique_ptr<QWidget> password(inputView({{"type", "password"}}).createComponent());
    EXPECT_EQ(qobject_cast<QLineEdit *>(password.get())->echoMode(), QLineEdit::Password);
    // The presence of the attribute decides, so an empty value still checks the button.
    std::unique_ptr<QWidget> checked(inputView({{"type", "radio"}, {"checked", ""}}).createComponent());
    EXPECT_TRUE(qobject_cast<QRadioButton *>(checked.get())->isChecked());
    std::unique_ptr<QWidget> submit(inputView({{"type", "submit"}, {"value", "Send"}}).createComponent());
    EXPECT_EQ(qobject_cast<QPushButton *>(submit.get())->text(), QStringLiteral("Send"));
    // An unsupported type and a missing one both yield null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(inputView({{"type", "color"}}).createComponent(), nullptr);
    EXPECT_EQ(inputView({}).createComponent(), nullptr);
}

// The point is sent as two pairs, each prefixed with the form-encoded name and a dot. A click at
// (12, 7) on "a b" gives a+b.x=12&a+b.y=7, the space having become a plus. An empty name drops the
// dot too, leaving x=12&y=7.
TEST(OvFormViewTest, AnImageInputClickedGivesItsEncodedNameAndThePoint)
{
    for (const auto &[name, expected] : std::vector<std::pair<QString, QString>>{
             {"go", "go.x=12&go.y=7"}, {"", "x=12&y=7"}, {"a b", "a+b.x=12&a+b.y=7"}}) {
        SCOPED_TRACE(name.toStdString());
        OvFormView view = inputView({{"type", "image"}, {"name", name}, {"src", "go.png"}});
        QString submitted;
        view.setSubmit([&submitted](const QString &data) { submitted = data; });
        std::unique_ptr<QWidget> button(view.createComponent());
        // The button must be large enough to contain the click point, which is given in its own
        // coordinates.
        button->resize(60, 30);
        button->show();
        QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(12, 7));
        EXPECT_EQ(submitted, expected);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
}

} // namespace
} // namespace orvella::test
