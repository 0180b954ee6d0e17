#pragma once

#include "album/AlbumPlacing.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace orvella {

// "Correlate Print Sizes": which of the lab's print sizes to order for an opening's album size.
// The answer binds the opening (the album's uncorrelated orders) and, when the photographer asks
// to remember it, becomes a size correlation of the album and of the lab; then the interrupted
// placement runs again through the question's resume. Cancelled or closed, the question's cancel
// runs instead. A new prompt for every question, gone once answered. GUI thread.
class ImageOrderQuickCorrelation : public QDialog
{
    Q_OBJECT

public:
    // Off the Mac modal: returns after the question's resume or cancel has run. On the Mac it
    // returns at once and the answer's handler resumes later.
    static void ask(const OrderSizeQuestion &question);

    // The order size turned to the album size's orientation: a landscape album size turns a
    // portrait or square order size ("10x8" and "8x10" give "10x8"); otherwise unchanged.
    static QString fitLength(const QString &albumSize, const QString &orderSize);
    // The album size as the prompt shows it: the smaller whole part first ("10x8" shows "8x10").
    static QString displayedAlbumSize(const QString &albumSize);

private:
    ImageOrderQuickCorrelation(const OrderSizeQuestion &question, QWidget *owner);

    void setupMainPane();
    void chooseOrderSize(const QString &text);
    void saveAndClose();
    void dialogCancel();
    void rememberCorrelation();
    void reject() override;

    OrderSizeQuestion m_question;
    QMap<QString, QString> m_correlations; // the album's, taken when asked
    QStringList m_noOrderList;             // the album's, taken when asked
    QString m_orderSize;
    bool m_answered = false;
    QLineEdit *m_albumSizeField = nullptr; // owned by the dialog
    QComboBox *m_orderSizes = nullptr;     // owned by the dialog
};

} // namespace orvella
