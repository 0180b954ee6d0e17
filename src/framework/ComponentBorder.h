#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace orvella {

// A border drawn around another widget, over its edges: a plain line, a line with a title at the
// left above it, or an etched frame. Qt widgets have no border objects of their own, so the border is
// a child that covers its widget, lets every mouse event through and paints after it; the widget's
// contents margins make room for the line and the title. A widget has at most one: applying a border
// replaces the one before. GUI thread only.
class ComponentBorder : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Line, Titled, Etched };

    // The border is owned by the widget.
    static ComponentBorder *applyLine(QWidget *widget, const QColor &color);
    static ComponentBorder *applyTitled(QWidget *widget, const QString &title, const QFont &font);
    static ComponentBorder *applyEtched(QWidget *widget);
    // The widget's border, or null.
    static ComponentBorder *borderOf(const QWidget *widget);

    Kind kind() const { return m_kind; }
    QColor color() const { return m_color; }
    // Null unless the border is titled.
    QString title() const { return m_title; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ComponentBorder(QWidget *widget, Kind kind);
    static ComponentBorder *replace(QWidget *widget, Kind kind);
    void fitToWidget();

    Kind m_kind;
    QColor m_color = Qt::black;
    QString m_title;
    QFont m_titleFont;
};

} // namespace orvella
