#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace orvella {

// The first tab of the program's colour chooser: the fixed palette, the recently chosen colours
// and, where the caller allows it, the transparent colour, beside the eye-dropper button. The panel
// keeps the chooser's selected colour; the chooser's other tabs follow it through selectionChanged.
// Listener lists hold each listener once; the listeners are not owned and remove themselves before
// they go. GUI thread only.
class CustomSwatchPanel : public QWidget
{
    Q_OBJECT

public:
    class ColorSelectionListener
    {
    public:
        virtual ~ColorSelectionListener() = default;
        virtual void colorPreviewed(const QColor &color) = 0;
        virtual void colorSelected(const QColor &color) = 0;
    };

    // A grid of swatches, one colour a cell, row-major. A press on a cell reports its colour.
    class SwatchPanel : public QWidget
    {
    public:
        explicit SwatchPanel(QWidget *parent = nullptr);

        // The colour of the cell under the point; invalid outside the grid.
        QColor getColorForLocation(int x, int y) const;
        QColor getColorForCell(int column, int row) const;
        QSize getPreferredSize() const;
        // "Transparent" for a colour with alpha 0, else "red, green, blue"; null outside the grid.
        QString getToolTipText(int x, int y) const;
        QSize sizeHint() const override { return getPreferredSize(); }
        int columns() const { return mNumSwatches.width(); }
        int rows() const { return mNumSwatches.height(); }

        std::function<void(const QColor &)> onPressed;

    protected:
        virtual void initColors() = 0;
        virtual void initValues() = 0;
        // Runs both initialisers; a subclass constructor calls it once its own state exists.
        void initSwatches();

        bool event(QEvent *event) override;
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;

        std::vector<QColor> mColors;
        QSize mSwatchSize;
        QSize mNumSwatches;
        QSize mGap;
    };

    class MainSwatchPanel : public SwatchPanel
    {
    public:
        explicit MainSwatchPanel(QWidget *parent = nullptr);

    protected:
        void initColors() override;
        void initValues() override;
    };

    class RecentSwatchPanel : public SwatchPanel
    {
    public:
        explicit RecentSwatchPanel(QWidget *parent = nullptr);
        // The colour goes to the first cell, every other moves one on and the last drops out.
        void setMostRecentColor(const QColor &color);
        const std::vector<QColor> &recentColors() const { return mColors; }

    protected:
        void initColors() override;
        void initValues() override;
    };

    // The strip under the grids: the transparent icon while it is offered, and the eye dropper.
    class TransSwatchPanel : public QWidget
    {
    public:
        explicit TransSwatchPanel(CustomSwatchPanel *owner);

        static QColor getTransColor() { return QColor(0, 0, 0, 0); }
        const QImage &getTransIcon() const { return mTransIcon; }
        QRect getIconPosition() const;
        // The transparent colour for a point in the icon (edges included) while it is shown.
        QColor getColorForLocation(int x, int y) const;

        std::function<void(const QColor &)> onPressed;

    protected:
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;

    private:
        void buildDisplay();

        CustomSwatchPanel *mOwner; // not owned; the parent
        QImage mTransIcon;
        QSize mSwatchSize;
    };

    static constexpr int kMainColumns = 31;
    static constexpr int kMainRows = 9;
    static constexpr int kRecentColumns = 5;
    static constexpr int kRecentRows = 7;
    static inline const QSize kSwatchSize = QSize(10, 10);
    static inline const QSize kRecentSwatchSize = QSize(10, 10);
    static inline const QColor kDefaultRecentColor = QColor(255, 255, 255);

    explicit CustomSwatchPanel(QWidget *parent = nullptr);

    void addNotifyColorPreviewListener(ColorSelectionListener *listener);
    void removeNotifyColorPreviewListener(ColorSelectionListener *listener);
    void addNotifyColorSelectedListener(ColorSelectionListener *listener);
    void removeNotifyColorSelectedListener(ColorSelectionListener *listener);
    void notifyColorPreviewListeners(const QColor &color);
    void notifyColorSelectedListeners(const QColor &color);
    // Selects the colour and previews it; an invalid colour does nothing.
    void setMySlectedColor(const QColor &color);
    // Selects the colour, puts it first among the recent colours and tells the selected
    // listeners; an invalid colour does nothing.
    void setMyMostRecentPanel(const QColor &color);
    void showTransparentColorOption(bool show);
    bool isTransparentShown() const { return mShowTransparent; }
    QPushButton *getEyeDropperButton() const { return mEyeDropperButton; }

    QString getDisplayName() const { return QStringLiteral("Swatches"); }
    int getMnemonic() const { return int('S'); }
    int getDisplayedMnemonicIndex() const { return 0; }

    // The chooser's selected colour. setSelectedColor tells selectionChanged and nobody else.
    QColor getSelectedColor() const { return mSelectedColor; }
    void setSelectedColor(const QColor &color);

    MainSwatchPanel *mainSwatchPanel() const { return mMainSwatchPanel; }
    RecentSwatchPanel *recentSwatchPanel() const { return mRecentSwatchPanel; }
    TransSwatchPanel *transSwatchPanel() const { return mTransSwatchPanel; }
    QLabel *transparentLabel() const { return mTransparentLabel; }

Q_SIGNALS:
    void selectionChanged(const QColor &color);

private:
    void buildChooser();
    static void addListener(std::vector<ColorSelectionListener *> &list, ColorSelectionListener *listener);
    static void removeListener(std::vector<ColorSelectionListener *> &list, ColorSelectionListener *listener);

    std::vector<ColorSelectionListener *> mPreviewListeners; // not owned
    std::vector<ColorSelectionListener *> mSelectedListeners; // not owned
    bool mShowTransparent = false;
    QColor mSelectedColor = QColor(255, 255, 255);
    QPushButton *mEyeDropperButton = nullptr;
    QLabel *mTransparentLabel = nullptr;
    QLabel *mSelectLabel = nullptr;
    MainSwatchPanel *mMainSwatchPanel = nullptr;
    RecentSwatchPanel *mRecentSwatchPanel = nullptr;
    TransSwatchPanel *mTransSwatchPanel = nullptr;
};

} // namespace orvella
