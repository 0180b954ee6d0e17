#pragma once

#include "base/net/HtmlPage.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace orvella {

// The control of one input, select or textarea element of a service page read by the page
// reader. The element is kept; the control is built on the GUI thread each time it is asked for,
// from the element's attributes again (checked, value), honouring the two presentation
// attributes of the service's pages: bgcolor and border.
//
// An image input shows the picture at its src, fetched on a worker only when the address is the
// storefront service's own; its click data goes to the submit hook, which none has yet: the page reader never
// submits. Made on any thread; createComponent on the GUI thread.
class OvFormView
{
public:
    using Submit = std::function<void(const QString &clickData)>;

    // The base address resolves an image input's src.
    OvFormView(HtmlPage::Element element, QUrl baseAddress);

    const HtmlPage::Element &element() const { return m_element; }
    void setSubmit(Submit submit) { m_submit = std::move(submit); }

    // Null for an input of an unknown type or none; select and textarea get a combo box and a
    // text area with the element's own content left to the page.
    QWidget *createComponent() const;
    // The click data of an image input clicked at the point, the name form-encoded.
    QString getImageData(const QPoint &point) const;

    // The bgcolor as a colour: the text after its first "#" read as a hexadecimal number, the low
    // 24 bits fully opaque; none when absent or not such a number.
    std::optional<QColor> backgroundColour() const;
    // Whether the control was built with its border taken away.
    static bool isBorderRemoved(const QWidget *control);
    // The width of a text field in average characters.
    static int columns(const QWidget *control);

private:
    QWidget *createInputComponent() const;

    HtmlPage::Element m_element;
    QUrl m_baseAddress;
    Submit m_submit;
};

} // namespace orvella
