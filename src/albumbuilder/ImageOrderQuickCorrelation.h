#pragma once

#include <QDialog>

namespace orvella {

struct OrderSizeQuestion;

// "Correlate Print Sizes": which of the lab's print sizes to order for an opening's album size.
// GUI thread.
class ImageOrderQuickCorrelation : public QDialog
{
    Q_OBJECT

public:
    // Off the Mac modal: returns after the question's resume or cancel has run.
    static void ask(const OrderSizeQuestion &question);
};

} // namespace orvella
