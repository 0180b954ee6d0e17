/*
 * Builds the Qt control for one form element of a page and produces the click data of its image
 * inputs. createComponent chooses by element name and passes everything except select and textarea
 * to createInputComponent, which reads the attributes and calls the helpers below for field width,
 * colour and border. The helpers record what they did as dynamic properties on the control, and
 * the static queries read those back. An image input gets two companions: an event filter that
 * reports clicks to the submit hook and, for some addresses, a worker that sets the icon later.
 */
#include "widgets/OvFormView.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/net/URLConnector.h"
#include "storefront/StorefrontPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace orvella {

namespace {

// Written by removeBorder and read by isBorderRemoved; both must use the same property name, or
// the query answers false.
constexpr char kBorderRemoved[] = "ovBorderRemoved";
constexpr char kColumns[] = "ovColumns";
constexpr int kDefaultColumns = 20;
constexpr int kFileGap = 5;

void removeBorder(QWidget *control)
{
    control->setProperty(kBorderRemoved, true);
    if (auto *button = qobject_cast<QPushButton *>(control))
        button->setFlat(true);
    else
        control->setStyleSheet(QStringLiteral("border: none"));
}

// Without a colour the control is made see-through, so whatever lies behind it shows. The palette
// is copied, changed and set again because palette() gives read-only access.
void styleColour(QWidget *control, const std::optional<QColor> &colour)
{
    QPalette palette = control->palette();
    if (colour) {
        palette.setColor(control->backgroundRole(), *colour);
        palette.setColor(QPalette::Button, *colour);
        control->setAutoFillBackground(true);
    } else {
        palette.setColor(control->backgroundRole(), Qt::transparent);
        control->setAutoFillBackground(false);
    }
    control->setPalette(palette);
}

// The columns set a minimum width, not a fixed one, so a layout may still stretch the field. With
// an average character of 7 pixels, 20 columns need 140 pixels, plus the text margins and 8 more.
QLineEdit *textField(int columns, bool password)
{
    auto *field = new QLineEdit;
    field->setProperty(kColumns, columns);
    if (password)
        field->setEchoMode(QLineEdit::Password);
    const int width = field->fontMetrics().averageCharWidth() * columns;
    field->setMinimumWidth(width + field->textMargins().left() + field->textMargins().right() + 8);
    return field;
}

// The picture of an image input, read on a worker and shown on the GUI thread while the button lives.
class ImageButtonIcon : public BackgroundWorker
{
public:
    ImageButtonIcon(QPushButton *button, QUrl address)
        : m_button(button)
        , m_address(std::move(address))
    {}

protected:
    // Touches no widget: the result stays in m_image, a QImage, which may be used off the GUI
    // thread. The QPixmap has to wait for finished. A failed fetch leaves m_image null.
    QVariant construct() override
    {
        URLConnector connector;
        connector.setUrl(m_address.toString(QUrl::FullyEncoded));
        connector.setTimeouts(URLConnector::Timeouts::shortReply());
        const IoStatus fetched = connector.connect();
        if (!fetched) {
            Console::log(QLatin1String("Could not read the button image: ") + fetched.errorMessage());
            return {};
        }
        m_image = QImage::fromData(connector.getReplyBody());
        return {};
    }
    void finished() override
    {
        // The button may have been destroyed during the fetch, which turns the QPointer null. A
        // null image, from a failed fetch or undecodable bytes, leaves the button as it was.
        if (m_button && !m_image.isNull()) {
            m_button->setIcon(QIcon(QPixmap::fromImage(m_image)));
            // Without this the icon would be shrunk to the style's usual icon size.
            m_button->setIconSize(m_image.size());
        }
    }

private:
    QPointer<QPushButton> m_button;
    QUrl m_address;
    QImage m_image;
};

// Hands the click point of an image input to the view's submit hook.
class ImageClick : public QObject
{
public:
    // The button is the parent, so the filter is deleted with it and needs no other owner.
    ImageClick(QPushButton *button, std::function<void(const QPoint &)> clicked)
        : QObject(button)
        , m_clicked(std::move(clicked))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_clicked(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The release must go on to the button, or it would stay pressed and never emit clicked.
        return false;
    }

private:
    std::function<void(const QPoint &)> m_clicked;
};

} // namespace

OvFormView::OvFormView(HtmlPage::Element element, QUrl baseAddress)
    : m_element(std::move(element))
    , m_baseAddress(std::move(baseAddress))
{
}

std::optional<QColor> OvFormView::backgroundColour() const
{
    const QString text = m_element.attribute(QStringLiteral("bgcolor"));
    if (text.isNull())
        return std::nullopt;
    // Without a "#", indexOf gives -1 and the text is taken from position 0, so "#FFCC00" and
    // "FFCC00" read alike.
    const QString digits = text.mid(text.indexOf(QLatin1Char('#')) + 1);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 16);
    // toLongLong would accept a leading plus, so that is refused separately. The range runs from
    // the lowest signed to the highest unsigned 32-bit number: "FFFFFFFF" passes, "100000000" does
    // not.
    if (!ok || digits.startsWith(QLatin1Char('+')) || value < -2147483648LL || value > 0xFFFFFFFFLL) {
        Console::log(QLatin1String("NumberFormatException: For input string: \"") + digits + QLatin1Char('"'));
        return std::nullopt;
    }
    // The mask drops the top byte, and a negative number wraps first: "-1" becomes 0xFFFFFFFF and
    // then white, while "80FFCC00" gives 255, 204, 0.
    const auto rgb = static_cast<quint32>(value) & 0xFFFFFFu;
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool OvFormView::isBorderRemoved(const QWidget *control)
{
    return control && control->property(kBorderRemoved).toBool();
}

// Answers 0 for null and for a control without the property. That includes the box of a file
// input, where the line edit inside carries the property.
int OvFormView::columns(const QWidget *control)
{
    return control ? control->property(kColumns).toInt() : 0;
}

// An input named "go" clicked at (3, 7) gives "go.x=3&go.y=7"; without a name it is "x=3&y=7".
QString OvFormView::getImageData(const QPoint &point) const
{
    const QString x = QString::number(point.x());
    const QString y = QString::number(point.y());
    const QString name = m_element.attribute(QStringLiteral("name"));
    if (name.isEmpty())
        return QLatin1String("x=") + x + QLatin1String("&y=") + y;
    const QString encoded = URLConnector::encode(name);
    return encoded + QLatin1String(".x=") + x + QLatin1Char('&') + encoded + QLatin1String(".y=") + y;
}

// Each call returns a new widget without a parent, so the caller takes ownership. An element that
// is neither select nor textarea is treated as an input.
QWidget *OvFormView::createComponent() const
{
    if (m_element.name == QLatin1String("select"))
        return new QComboBox;
    if (m_element.name == QLatin1String("textarea"))
        return new QPlainTextEdit;
    return createInputComponent();
}

QWidget *OvFormView::createInputComponent() const
{
    const QString type = m_element.attribute(QStringLiteral("type"));
    const QString border = m_element.attribute(QStringLiteral("border"));
    const bool noBorder = border.isNull() || border == QLatin1String("0");
    const QString value = m_element.attribute(QStringLiteral("value"));
    bool sizeOk = false;
    const int size = m_element.attribute(QStringLiteral("size")).toInt(&sizeOk);
    // A size that is missing, not a number, zero or negative falls back to 20 columns.
    const int columns = sizeOk && size > 0 ? size : kDefaultColumns;

    if (type == QLatin1String("submit") || type == QLatin1String("reset")) {
        const QString caption = type == QLatin1String("submit") ? QStringLiteral("Submit Query") : QStringLiteral("Reset");
        // Only a null value brings in the standard caption; an empty one that is not null leaves
        // the button blank.
        return new QPushButton(value.isNull() ? caption : value);
    }
    if (type == QLatin1String("image")) {
        const QString source = m_element.attribute(QStringLiteral("src"));
        const QUrl address = m_baseAddress.resolved(QUrl(source, QUrl::StrictMode));
        auto *button = new QPushButton;
        button->setCursor(Qt::PointingHandCursor);
        // The lambda holds a copy of the view, so clicks still work after the view is gone. The
        // copy also fixes the hook: a setSubmit made after this call does not reach a button
        // already built.
        new ImageClick(button, [view = *this](const QPoint &point) {
            if (view.m_submit)
                view.m_submit(view.getImageData(point));
        });
        // With no usable address the button shows the src text and skips colour, border and fetch,
        // but it already has its click filter.
        if (source.isEmpty() || !address.isValid() || address.scheme().isEmpty()) {
            button->setText(source);
            return button;
        }
        styleColour(button, backgroundColour());
        if (noBorder)
            removeBorder(button);
        // For any other address the button stays without a picture and without text.
        if (StorefrontPages::isServiceAddress(address))
            std::make_shared<ImageButtonIcon>(button, address)->start();
        return button;
    }
    if (type == QLatin1String("checkbox") || type == QLatin1String("radio")) {
        QAbstractButton *box = type == QLatin1String("checkbox") ? static_cast<QAbstractButton *>(new QCheckBox)
                                                                  : new QRadioButton;
        // Only the presence of the attribute counts, not its text.
        box->setChecked(!m_element.attribute(QStringLiteral("checked")).isNull());
        styleColour(box, backgroundColour());
        // The two types differ at border="0": a radio button loses its border, a check box keeps
        // it. With no border attribute both lose it.
        if (type == QLatin1String("checkbox") ? border.isNull() : noBorder)
            removeBorder(box);
        return box;
    }
    if (type == QLatin1String("text") || type == QLatin1String("password")) {
        QLineEdit *field = textField(columns, type == QLatin1String("password"));
        if (noBorder)
            removeBorder(field);
        if (!value.isNull())
            field->setText(value);
        return field;
    }
    // The field and its button share a plain container, which is what the caller receives. Colour
    // and border apply to the button alone, and the element's value is not put into the field.
    if (type == QLatin1String("file")) {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kFileGap);
        QLineEdit *field = textField(columns, false);
        auto *browse = new QPushButton(QStringLiteral("Browse..."));
        row->addWidget(field);
        row->addWidget(browse);
        styleColour(browse, backgroundColour());
        if (noBorder)
            removeBorder(browse);
        // The field is the connection's context, so the connection ends when the field is
        // destroyed. A cancelled dialog returns an empty name, and the text already there stays.
        QObject::connect(browse, &QPushButton::clicked, field, [field] {
            const QString chosen = QFileDialog::getOpenFileName(field->window());
            if (!chosen.isEmpty())
                field->setText(chosen);
        });
        return box;
    }
    return nullptr;
}

} // namespace orvella
