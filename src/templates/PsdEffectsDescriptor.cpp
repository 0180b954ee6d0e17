/*
 * Serialises a layer's shadow, fill and stroke as one nested descriptor of keyed, typed values.
 * The small helpers each write one kind of value, and the three effect writers are built from
 * them. The block's length goes out ahead of its content, so length() adds up fixed sizes instead
 * of measuring. Those sizes, the item counts passed to writeObject() and the values written must
 * therefore change together.
 */
#include "templates/PsdEffectsDescriptor.h"

#include "templates/PsdOutput.h"

#include <cmath>
#include <numbers>

namespace orvella {

namespace {

// The content after the 12-byte header: two integers (8), the outer descriptor (16), the scale
// (24) and the master switch, whose 14-letter key makes it 23.
constexpr qint64 kBaseBytes = 71;
// The object head takes 28 bytes, four booleans 61, the blend mode 28, the colour 88, six unit
// values 144 and the transfer curve 194, which adds up to 543.
constexpr qint64 kShadowBytes = 543;
// 28 for the object head, 13 for the boolean, 28 for the enum, 24 for the opacity and 88 for the
// colour.
constexpr qint64 kFillBytes = 181;
// 28 for the object head, 13 for the boolean, 84 for three enums, 48 for two unit values and 88
// for the colour.
constexpr qint64 kStrokeBytes = 261;

// A key of four characters is announced by a length of 0, any other by its real length. So "enab"
// takes 8 bytes and "masterFXSwitch" takes 4 + 14 = 18.
void writeKey(PsdOutput &out, const QString &key)
{
    out.writeInt(key.size() == 4 ? 0 : key.size());
    out.writeString(key);
}

// The empty name is just its zero count, so with a four-character class the head takes 4 + 8 + 4 =
// 16 bytes. The caller must then write exactly count items.
void writeDescriptor(PsdOutput &out, const QString &classId, int count)
{
    out.writeUnicodeString(QString());
    writeKey(out, classId);
    out.writeInt(count);
}

void writeBoolean(PsdOutput &out, const QString &key, bool value)
{
    writeKey(out, key);
    out.writeString(QStringLiteral("bool"));
    out.writeByte(value ? 1 : 0);
}

void writeDouble(PsdOutput &out, const QString &key, double value)
{
    writeKey(out, key);
    out.writeString(QStringLiteral("doub"));
    out.writeDouble(value);
}

void writeFloat(PsdOutput &out, const QString &key, const QString &unit, double value)
{
    writeKey(out, key);
    out.writeString(QStringLiteral("UntF"));
    out.writeString(unit);
    out.writeDouble(value);
}

void writeEnum(PsdOutput &out, const QString &key, const QString &type, const QString &value)
{
    writeKey(out, key);
    out.writeString(QStringLiteral("enum"));
    writeKey(out, type);
    writeKey(out, value);
}

void writeObject(PsdOutput &out, const QString &key, const QString &classId, int count)
{
    writeKey(out, key);
    out.writeString(QStringLiteral("Objc"));
    writeDescriptor(out, classId, count);
}

// Channels are written as doubles from 0 to 255, not as fractions. The whole takes 28 + 3 * 20 =
// 88 bytes.
void writeColour(PsdOutput &out, const QColor &colour)
{
    writeObject(out, QStringLiteral("Clr "), QStringLiteral("RGBC"), 3);
    writeDouble(out, QStringLiteral("Rd  "), colour.red());
    writeDouble(out, QStringLiteral("Grn "), colour.green());
    writeDouble(out, QStringLiteral("Bl  "), colour.blue());
}

// A list element has a type but no key, which is why this does not go through writeObject().
void writeCurvePoint(PsdOutput &out, double value)
{
    out.writeString(QStringLiteral("Objc"));
    writeDescriptor(out, QStringLiteral("CrPt"), 2);
    writeDouble(out, QStringLiteral("Hrzn"), value);
    writeDouble(out, QStringLiteral("Vrtc"), value);
}

void writeShadow(PsdOutput &out, const PsdEffectsDescriptor::Effects &effects)
{
    // 13 counts the direct items only; the colour and the curve are one item each, whatever they
    // hold inside.
    writeObject(out, QStringLiteral("DrSh"), QStringLiteral("Drsh"), 13);
    writeBoolean(out, QStringLiteral("enab"), true);
    writeEnum(out, QStringLiteral("Md  "), QStringLiteral("BlnM"), QStringLiteral("Nrml"));
    writeColour(out, *effects.shadowColor);
    writeFloat(out, QStringLiteral("Opct"), QStringLiteral("#Prc"), effects.shadowOpacity);
    writeBoolean(out, QStringLiteral("uglg"), false);
    writeFloat(out, QStringLiteral("lagl"), QStringLiteral("#Ang"),
               PsdEffectsDescriptor::lightAngle(effects.shadowX, effects.shadowY));
    // The length of the offset, so 3 across and 4 down give 5. Each product is computed in double,
    // which keeps large offsets from overflowing int.
    writeFloat(out, QStringLiteral("Dstn"), QStringLiteral("#Pxl"),
               std::sqrt(double(effects.shadowX) * effects.shadowX + double(effects.shadowY) * effects.shadowY));
    writeFloat(out, QStringLiteral("Ckmt"), QStringLiteral("#Pxl"), 0.0);
    writeFloat(out, QStringLiteral("blur"), QStringLiteral("#Pxl"), effects.shadowLength);
    writeFloat(out, QStringLiteral("Nose"), QStringLiteral("#Prc"), 0.0);
    writeBoolean(out, QStringLiteral("AntA"), false);
    writeObject(out, QStringLiteral("TrnS"), QStringLiteral("ShpC"), 2);
    writeKey(out, QStringLiteral("Nm  "));
    out.writeString(QStringLiteral("TEXT"));
    // The text is part of kShadowBytes: a 4-byte count and seven characters of two bytes, the
    // trailing space included, make 18. Another wording needs another constant.
    out.writeUnicodeString(QStringLiteral("Linear "));
    writeKey(out, QStringLiteral("Crv "));
    out.writeString(QStringLiteral("VlLs"));
    out.writeInt(2);
    // Two points with equal coordinates at the ends of the range describe a straight line, which
    // leaves the values unchanged.
    writeCurvePoint(out, 0.0);
    writeCurvePoint(out, 255.0);
    writeBoolean(out, QStringLiteral("layerConceals"), true);
}

void writeFill(PsdOutput &out, const PsdEffectsDescriptor::Effects &effects)
{
    writeObject(out, QStringLiteral("SoFi"), QStringLiteral("SoFi"), 4);
    writeBoolean(out, QStringLiteral("enab"), true);
    writeEnum(out, QStringLiteral("Md  "), QStringLiteral("BlnM"), QStringLiteral("Nrml"));
    // The layer's opacity as a whole percentage. With a crop set the fill gets the complement: 204
    // becomes 80 percent, so the fill is written at 20, and 255 gives 0.
    const float percent = std::floor(float(effects.opacity) / 255.0f * 100.0f + 0.5f);
    writeFloat(out, QStringLiteral("Opct"), QStringLiteral("#Prc"), effects.hasCropSet ? 100.0 - percent : 0.0);
    writeColour(out, *effects.fill);
}

void writeStroke(PsdOutput &out, const PsdEffectsDescriptor::Effects &effects)
{
    writeObject(out, QStringLiteral("FrFX"), QStringLiteral("FrFX"), 7);
    writeBoolean(out, QStringLiteral("enab"), true);
    writeEnum(out, QStringLiteral("Styl"), QStringLiteral("FStl"), QStringLiteral("CtrF"));
    writeEnum(out, QStringLiteral("PntT"), QStringLiteral("FrFl"), QStringLiteral("SClr"));
    writeEnum(out, QStringLiteral("Md  "), QStringLiteral("BlnM"), QStringLiteral("Nrml"));
    writeFloat(out, QStringLiteral("Opct"), QStringLiteral("#Prc"), 100.0);
    writeFloat(out, QStringLiteral("Sz  "), QStringLiteral("#Pxl"), effects.strokeSize);
    writeColour(out, effects.strokeColor);
}

} // namespace

int PsdEffectsDescriptor::effectCount(const Effects &effects)
{
    return (effects.fill ? 1 : 0) + (effects.strokeSize != 0 ? 1 : 0) + (effects.shadowColor ? 1 : 0);
}

// Has to test the same conditions as write(). A shadow with a stroke, for example, gives 71 + 543
// + 261 = 875.
qint64 PsdEffectsDescriptor::length(const Effects &effects)
{
    if (effectCount(effects) == 0)
        return 0;
    return kBaseBytes + (effects.shadowColor ? kShadowBytes : 0) + (effects.fill ? kFillBytes : 0)
           + (effects.strokeSize != 0 ? kStrokeBytes : 0);
}

double PsdEffectsDescriptor::lightAngle(int shadowX, int shadowY)
{
    if (shadowX == 0 && shadowY == 0)
        return 0.0;
    if (shadowX == 0)
        return shadowY > 0 ? 90.0 : -90.0;
    // The arctangent covers only -90 to 90 degrees, so the sign of shadowX picks the half. The
    // light lies opposite the shadow and the result counts upwards: an offset of (5, 5) gives t =
    // 45 and 135, upper left, while (-5, 5) gives t = -45 and 45, upper right.
    const double t = std::atan(double(shadowY) / shadowX) * 180.0 / std::numbers::pi;
    if (shadowX > 0)
        return t >= 0 ? 180.0 - t : -(180.0 + t);
    return -t;
}

void PsdEffectsDescriptor::write(PsdOutput &out, const Effects &effects)
{
    const int count = effectCount(effects);
    if (count == 0)
        return;
    out.writeString(QStringLiteral("8BIM"));
    out.writeString(QStringLiteral("lfx2"));
    out.writeInt(length(effects));
    out.writeInt(0);
    out.writeInt(16);
    // The two extra items are the scale and the master switch, written ahead of the effects
    // whichever of them are present.
    writeDescriptor(out, QStringLiteral("null"), count + 2);
    writeFloat(out, QStringLiteral("Scl "), QStringLiteral("#Prc"), 100.0);
    writeBoolean(out, QStringLiteral("masterFXSwitch"), true);
    if (effects.shadowColor)
        writeShadow(out, effects);
    if (effects.fill)
        writeFill(out, effects);
    if (effects.strokeSize != 0)
        writeStroke(out, effects);
}

} // namespace orvella
