// TSlider: saving the published properties to a key-value description and reading them back.
#include <QByteArray>
#include <QStringList>
#include <optional>

#include "controls/slider.h"

namespace sorvo::controls {

namespace {

// SaveDescription leaves EdgeSize out at this value and LoadDescription puts it back when the key
// is missing. Changing it changes the meaning of descriptions already saved without the key.
constexpr int kDefaultEdgeSize = 2;

// Ordered as SliderImageIndex: position i is also bit i of userImages_. The names stand a second
// time in kKnown inside Parse, and both lists must agree.
const char* const kImageKeys[kSliderImageCount] = {"ImageHThumb", "ImageHRuler", "ImageVThumb",
                                                   "ImageVRuler"};

struct OptionName {
  TSliderOption option;
  const char* name;
};
// Used for writing and for reading, so an option missing here is neither saved nor accepted. The
// names are part of the stored format.
constexpr OptionName kOptionNames[] = {{TSliderOption::soShowFocus, "soShowFocus"},
                                       {TSliderOption::soShowPoints, "soShowPoints"},
                                       {TSliderOption::soSmooth, "soSmooth"}};

const QString kOrientationHorizontal = QStringLiteral("soHorizontal");
const QString kOrientationVertical = QStringLiteral("soVertical");

// The entries of a description once checked.
struct Description {
  // An empty field means that the key was absent, not that it was wrong: a wrong entry makes Parse
  // give up the whole description. LoadDescription decides what absence means for each property.
  std::array<std::optional<QImage>, kSliderImageCount> images;
  std::optional<int> edgeSize;
  std::optional<int> numThumbStates;
  std::optional<TSliderOrientation> orientation;
  std::optional<TSliderOptions> options;
  std::optional<int> increment;
  std::optional<int> minValue;
  std::optional<int> maxValue;
  std::optional<int> value;
  std::optional<std::uint8_t> userImages;
};

// Text that reads as a number, such as "12", is converted too; what cannot be converted gives an
// empty result.
std::optional<int> ToInt(const QVariant& v) {
  bool ok = false;
  const int result = v.toInt(&ok);
  if (!ok || !v.canConvert<int>()) return std::nullopt;
  return result;
}

// Reads and checks every entry; a message tells what is wrong with the first bad one.
std::optional<Description> Parse(const QVariantMap& map, QString& error) {
  Description d;
  // Fills in the message and yields nullopt, so that a check can report and leave Parse in one
  // return statement.
  const auto fail = [&error](const QString& key, const QString& why) {
    error = QStringLiteral("Slider description: \"%1\" %2").arg(key, why);
    return std::nullopt;
  };
  // An absent key counts as success and leaves out empty; false means that the key is there but
  // holds no usable number. The range checks below therefore look at the number only after testing
  // that there is one.
  const auto integer = [&](const char* key, std::optional<int>& out) -> bool {
    const auto it = map.find(QLatin1String(key));
    if (it == map.end()) return true;
    out = ToInt(*it);
    return out.has_value();
  };

  // Unknown keys are refused before any value is read, so a misspelt property fails the load
  // instead of being passed over. A new property must be added to this list as well as to the
  // checks below.
  for (auto it = map.begin(); it != map.end(); ++it) {
    static const QStringList kKnown = {
        QStringLiteral("ImageHThumb"), QStringLiteral("ImageHRuler"),
        QStringLiteral("ImageVThumb"), QStringLiteral("ImageVRuler"),
        QStringLiteral("EdgeSize"),    QStringLiteral("NumThumbStates"),
        QStringLiteral("Orientation"), QStringLiteral("Options"),
        QStringLiteral("Increment"),   QStringLiteral("MinValue"),
        QStringLiteral("MaxValue"),    QStringLiteral("Value"),
        QStringLiteral("UserImages")};
    if (!kKnown.contains(it.key())) return fail(it.key(), QStringLiteral("is not a property"));
  }

  for (int i = 0; i < kSliderImageCount; ++i) {
    const auto it = map.find(QLatin1String(kImageKeys[i]));
    if (it == map.end()) continue;
    const QImage image = it->value<QImage>();
    // The stored type must be QImage itself, and an empty picture is refused, so an image held in
    // the result has pixels.
    if (it->typeId() != QMetaType::QImage || image.isNull()) {
      return fail(QLatin1String(kImageKeys[i]), QStringLiteral("is not a picture"));
    }
    d.images.at(static_cast<std::size_t>(i)) = image;
  }
  if (!integer("EdgeSize", d.edgeSize) || (d.edgeSize && *d.edgeSize < 0)) {
    return fail(QStringLiteral("EdgeSize"), QStringLiteral("must be a whole number from 0"));
  }
  if (!integer("NumThumbStates", d.numThumbStates) ||
      (d.numThumbStates && (*d.numThumbStates < 1 || *d.numThumbStates > 2))) {
    return fail(QStringLiteral("NumThumbStates"), QStringLiteral("must be 1 or 2"));
  }
  if (const auto it = map.find(QStringLiteral("Orientation")); it != map.end()) {
    const QString name = it->toString();
    if (name == kOrientationHorizontal) {
      d.orientation = TSliderOrientation::soHorizontal;
    } else if (name == kOrientationVertical) {
      d.orientation = TSliderOrientation::soVertical;
    } else {
      return fail(QStringLiteral("Orientation"),
                  QStringLiteral("must be soHorizontal or soVertical"));
    }
  }
  if (const auto it = map.find(QStringLiteral("Options")); it != map.end()) {
    // The exact type is required because toStringList would also turn a single string into a list.
    // An empty list is valid and means no options at all, unlike a missing key, which leaves the
    // slider's options as they are.
    if (it->typeId() != QMetaType::QStringList) {
      return fail(QStringLiteral("Options"), QStringLiteral("must be a list of option names"));
    }
    TSliderOptions options;
    for (const QString& name : it->toStringList()) {
      bool known = false;
      for (const auto& option : kOptionNames) {
        if (name == QLatin1String(option.name)) {
          options |= option.option;
          known = true;
        }
      }
      if (!known) return fail(QStringLiteral("Options"), QStringLiteral("names an unknown option"));
    }
    d.options = options;
  }
  if (!integer("Increment", d.increment) || (d.increment && *d.increment <= 0)) {
    return fail(QStringLiteral("Increment"), QStringLiteral("must be a whole number above 0"));
  }
  if (!integer("MinValue", d.minValue)) {
    return fail(QStringLiteral("MinValue"), QStringLiteral("must be a whole number"));
  }
  if (!integer("MaxValue", d.maxValue)) {
    return fail(QStringLiteral("MaxValue"), QStringLiteral("must be a whole number"));
  }
  if (!integer("Value", d.value)) {
    return fail(QStringLiteral("Value"), QStringLiteral("must be a whole number"));
  }
  if (const auto it = map.find(QStringLiteral("UserImages")); it != map.end()) {
    const QByteArray bytes = it->toByteArray();
    // The size is tested before at(0), which needs at least one byte. The low four bits stand for
    // the four pictures: 0x05 marks ImageHThumb (bit 0) and ImageVThumb (bit 2), while 0x10 is
    // refused.
    if (it->typeId() != QMetaType::QByteArray || bytes.size() != 1 ||
        (static_cast<unsigned char>(bytes.at(0)) & 0xF0u) != 0) {
      return fail(QStringLiteral("UserImages"), QStringLiteral("must be one byte of image bits"));
    }
    d.userImages = static_cast<std::uint8_t>(bytes.at(0));
  }
  return d;
}

}  // namespace

// Leaves out what LoadDescription resets when the key is missing: pictures that are not the
// user's, the default EdgeSize and the horizontal orientation. The numbers and the options are
// written even at their usual values, because a load without those keys keeps whatever the
// receiving slider has.
QVariantMap TSlider::SaveDescription() const {
  QVariantMap map;
  for (int i = 0; i < kSliderImageCount; ++i) {
    if (userImages_ & (1u << i)) {
      map.insert(QLatin1String(kImageKeys[i]), images_.at(static_cast<std::size_t>(i)));
    }
  }
  if (edgeSize_ != kDefaultEdgeSize) map.insert(QStringLiteral("EdgeSize"), edgeSize_);
  map.insert(QStringLiteral("NumThumbStates"), NumThumbStates());
  if (orientation_ != TSliderOrientation::soHorizontal) {
    map.insert(QStringLiteral("Orientation"), kOrientationVertical);
  }
  QStringList options;
  for (const auto& option : kOptionNames) {
    if (options_.testFlag(option.option)) options << QLatin1String(option.name);
  }
  map.insert(QStringLiteral("Options"), options);
  map.insert(QStringLiteral("Increment"), increment_);
  map.insert(QStringLiteral("MinValue"), minValue_);
  map.insert(QStringLiteral("MaxValue"), maxValue_);
  map.insert(QStringLiteral("Value"), value_);
  // With no ancestor to compare with, the byte is written when any picture is the user's.
  if (userImages_ != 0) {
    map.insert(QStringLiteral("UserImages"), QByteArray(1, static_cast<char>(userImages_)));
  }
  return map;
}

// Works in two phases: everything is parsed and checked first, and the setters run after that. A
// refused description returns false with the slider's properties untouched.
bool TSlider::LoadDescription(const QVariantMap& description, QString* error) {
  QString message;
  const std::optional<Description> d = Parse(description, message);
  if (d) {
    // The limits are checked as they will stand after the load, with absent ones taken from the
    // slider. With a present range of 0 to 20 and Increment 5, a description holding just MaxValue
    // 4 is refused, since 4 < 0 + 5. The sum is made in 64 bits, so a MinValue near the top of int
    // cannot overflow.
    const int increment = d->increment.value_or(increment_);
    const std::int64_t minValue = d->minValue.value_or(minValue_);
    const std::int64_t maxValue = d->maxValue.value_or(maxValue_);
    if (maxValue < minValue + increment) {
      message = QStringLiteral(
          "Slider description: \"MaxValue\" must be at least "
          "\"MinValue\" + \"Increment\"");
    }
  }
  if (!d || !message.isEmpty()) {
    // The caller's string is written on failure alone; after a successful load it still holds what
    // it held before.
    if (error != nullptr) *error = message;
    return false;
  }

  // While this is set, resizeEvent does no placing, so a half-loaded set of properties is not laid
  // out from there.
  loading_ = true;
  // Entries left out hold their default value: pictures the built-in ones, and so on.
  for (int i = 0; i < kSliderImageCount; ++i) {
    const auto index = static_cast<SliderImageIndex>(i);
    const auto& image = d->images.at(static_cast<std::size_t>(i));
    if (image) {
      SetImage(index, *image);
    } else if (userImages_ & (1u << i)) {
      SetImage(index, {});
    }
  }
  // The orientation first: the end size is checked against the orientation's ruler.
  SetOrientation(d->orientation.value_or(TSliderOrientation::soHorizontal));
  SetEdgeSize(d->edgeSize.value_or(kDefaultEdgeSize));
  if (d->numThumbStates) SetNumThumbStates(*d->numThumbStates);
  if (d->options) SetOptions(*d->options);
  if (d->increment) SetIncrement(*d->increment);
  // Each bound is checked against the other, so the order depends on where the range moves.
  const int newMin = d->minValue.value_or(minValue_);
  const int newMax = d->maxValue.value_or(maxValue_);
  // Keeps the range valid between the two calls. From 0 to 20 with increment 5, a move to 100 to
  // 200 finds 100 > 15 and raises the maximum first; a move to -50 to -10 finds -50 <= 15 and
  // lowers the minimum first. The other order would pass through a minimum above the maximum.
  if (static_cast<std::int64_t>(newMin) <= static_cast<std::int64_t>(maxValue_) - increment_) {
    SetMinValue(newMin);
    SetMaxValue(newMax);
  } else {
    SetMaxValue(newMax);
    SetMinValue(newMin);
  }
  if (d->value) SetValue(*d->value);
  // The saved byte has the last word over the bits as they stand after the SetImage calls above.
  // It must be in place before Loaded, which goes by these bits.
  if (d->userImages) userImages_ = *d->userImages;
  loading_ = false;
  Loaded();
  return true;
}

// Hands the pictures marked as the user's to SetImage once more, now that loading_ is off and the
// other properties have their final values.
void TSlider::Loaded() {
  for (int i = 0; i < kSliderImageCount; ++i) {
    if (userImages_ & (1u << i)) {
      const auto index = static_cast<SliderImageIndex>(i);
      SetImage(index, Image(index));
    }
  }
}

}  // namespace sorvo::controls
