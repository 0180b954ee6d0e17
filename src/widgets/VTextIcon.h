#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QWidget;

namespace orvella {

// A text drawn vertically, for tabs and headers along a side: turned a quarter right or left, or,
// for Chinese and Japanese text, its characters stacked one below the other. Hebrew, Arabic and
// Syriac text is always turned. It follows its component's font: a font change recomputes the
// size and asks the component for a new layout. The component is not owned. GUI thread only.
class VTextIcon : public QObject
{
public:
    static constexpr int ROTATE_DEFAULT = 0;
    static constexpr int ROTATE_NONE = 1;
    static constexpr int ROTATE_LEFT = 2;
    static constexpr int ROTATE_RIGHT = 4;
    static constexpr int LEGAL_ROMAN = 7;
    static constexpr int LEGAL_MUST_ROTATE = 6;
    static constexpr int DEFAULT_ROMAN = ROTATE_RIGHT;
    static constexpr int DEFAULT_MUST_ROTATE = ROTATE_LEFT;
    static constexpr int DEFAULT_CJK = ROTATE_NONE;
    static constexpr int POSITION_NORMAL = 0;
    static constexpr int POSITION_TOP_RIGHT = 1;
    static constexpr int POSITION_FAR_TOP_RIGHT = 2;
    static constexpr int kBufferSpace = 5;

    VTextIcon(QWidget *component, const QString &label, int rotation = ROTATE_DEFAULT);
    ~VTextIcon() override;

    // The rotation the label is drawn with when rotation is asked.
    static int verifyRotation(const QString &label, int rotation);

    int getIconWidth() const { return fWidth; }
    int getIconHeight() const { return fHeight; }
    int getRotation() const { return fRotation; }
    QString getLabel() const { return fLabel; }
    void setLabel(const QString &label);

    // Draws with the component's font and text colour, the icon's top-left at (x, y).
    void paintIcon(QWidget *component, QPainter *painter, int x, int y) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void calcDimensions();
    void recalcDimensions();

    QPointer<QWidget> fComponent;
    QString fLabel;
    int fRotation = ROTATE_DEFAULT;
    QStringList fCharStrings; // one text per character (a surrogate pair stays whole)
    std::vector<int> fCharWidths;
    std::vector<int> fPosition;
    int fWidth = 0;
    int fHeight = 0;
    int fCharHeight = 0;
    int fDescent = 0;
};

} // namespace orvella
