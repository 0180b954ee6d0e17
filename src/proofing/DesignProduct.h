#pragma once

#include "proofing/ProductSize.h"
#include "proofing/ProductSpan.h"
#include "proofing/ProductType.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

namespace orvella {

class BasicProofCatalog;
class ImageSize;

// Which of the lab's portfolio templates a portfolio design uses and the lab product it is
// ordered as: the template's name and catalogue path, the product identifier with the print size
// it resolves to, and the template's product type, page size, images per page and background
// tint. The design owns one and sets it when it takes a template or reads its element; the
// wizard's design step, the generator and the portfolio read it.
//
// Not thread-safe, like its design.
class DesignProduct
{
public:
    const QString &getTemplateName() const { return m_templateName; }
    void setTemplateName(const QString &name) { m_templateName = name; }
    const QString &getTemplatePath() const { return m_templatePath; }
    void setTemplatePath(const QString &path) { m_templatePath = path; }

    const QString &getProductIden() const { return m_productIden; }
    // Stores the identifier and resolves it: the current lab's print size of that identifier, or
    // else the proof size of the proof catalogue (not owned, may be null) with it, in the group
    // "Standard Products"; null when neither has one.
    void resolveProduct(const QString &iden, const BasicProofCatalog *proofCatalog);
    // Null when the product could not be resolved.
    const std::shared_ptr<ImageSize> &getProduct() const { return m_product; }
    void clearProduct() { m_product.reset(); }

    const std::optional<ProductType> &getProductType() const { return m_productType; }
    void setProductType(const std::optional<ProductType> &type) { m_productType = type; }
    const ProductSize &getProductSize() const { return m_productSize; }
    void setProductSize(const ProductSize &size) { m_productSize = size; }
    const ProductSpan &getProductSpan() const { return m_productSpan; }
    void setProductSpan(const ProductSpan &span) { m_productSpan = span; }
    const QColor &getProductTint() const { return m_tint; }
    void setProductTint(const QColor &tint) { m_tint = tint; }

private:
    QString m_templateName;
    QString m_templatePath;
    QString m_productIden;
    std::shared_ptr<ImageSize> m_product;
    std::optional<ProductType> m_productType;
    ProductSize m_productSize{QString(), 0.0, 0.0};
    ProductSpan m_productSpan{0};
    QColor m_tint;
};

} // namespace orvella
