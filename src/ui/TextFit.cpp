#include "ui/TextFit_p.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/SkinWidgets_p.h"

namespace korva::ui::detail {

namespace {

// Below this, glyphs lose their shapes.
constexpr int kFloorPixels = 6;
// The space a push button leaves between its icon and its text (QCommonStyle's).
constexpr int kIconSpacing = 4;
// Taller than any wrapped text of a control: the height a wrapped text is measured in.
constexpr int kUnboundedHeight = 100000;

int PixelsOf(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QFont Sized(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

bool FitsIn(const QString& text, const QFont& font, const TextRoom& room) {
  const QFontMetrics metrics(font);
  if (room.wrap) {
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width, kUnboundedHeight),
                                              Qt::TextWordWrap | room.alignment, text);
    return needed.width() <= room.width && needed.height() <= room.height;
  }
  const QStringList lines = text.split(QLatin1Char('\n'));
  return std::all_of(lines.cbegin(), lines.cend(),
                     [&](const QString& line) { return metrics.horizontalAdvance(line) <= room.width; });
}

// Whether `text` fits in every one of `fonts` at `pixels` (the fonts as they are at their own size).
bool Fits(const QString& text, const QList<QFont>& fonts, const TextRoom& room, int pixels) {
  const int own = PixelsOf(fonts.first());
  return std::all_of(fonts.cbegin(), fonts.cend(), [&](const QFont& font) {
    return FitsIn(text, pixels == own ? font : Sized(font, pixels), room);
  });
}

// `text` cut short with "…" to fit `room` in every one of `fonts`: each line of a text that is not
// wrapped, or the longest beginning of a wrapped one.
QString CutShort(const QString& text, const QList<QFont>& fonts, const TextRoom& room) {
  const QString ellipsis(QChar(0x2026));
  if (room.wrap) {
    auto beginning = [&](qsizetype length) { return text.left(length).trimmed() + ellipsis; };
    auto fits = [&](qsizetype length) {
      return std::all_of(fonts.cbegin(), fonts.cend(),
                         [&](const QFont& font) { return FitsIn(beginning(length), font, room); });
    };
    qsizetype longest = 0;  // the beginnings that fit get taller only with their length
    for (qsizetype shorter = text.size() - 1; longest < shorter;) {
      const qsizetype middle = (longest + shorter + 1) / 2;
      if (fits(middle))
        longest = middle;
      else
        shorter = middle - 1;
    }
    return beginning(longest);
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    for (const QFont& font : fonts) line = QFontMetrics(font).elidedText(line, Qt::ElideRight, room.width);
  return lines.join(QLatin1Char('\n'));
}

// The room the control gives its text, as its style lays it out; nothing for a control that does
// not fit its text.
std::optional<TextRoom> RoomOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const QLabel*>(&widget)) {
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    return TextRoom{room.width(), room.height(), label->wordWrap(), static_cast<int>(label->alignment())};
  }
  if (auto* check = qobject_cast<const QCheckBox*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    return TextRoom{check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width()};
  }
  if (auto* button = qobject_cast<const QPushButton*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    int width = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull()) width -= button->iconSize().width() + kIconSpacing;
    return TextRoom{width};
  }
  return std::nullopt;
}

// A paint device that draws nothing and keeps the font of the text drawn on it: the font a style
// draws a control's text in, which a style sheet may set for one state of the control alone (a
// selected option in bold) without it showing in the widget's font.
class TextFontProbe final : public QPaintDevice {
 public:
  explicit TextFontProbe(const QWidget& like) : like_(like) {}
  ~TextFontProbe() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::optional<QFont> Font() const { return engine_.font; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return like_.width();
      case PdmHeight:
        return like_.height();
      case PdmWidthMM:
        return like_.widthMM();
      case PdmHeightMM:
        return like_.heightMM();
      case PdmNumColors:
        return like_.colorCount();
      case PdmDepth:
        return like_.depth();
      case PdmDpiX:
        return like_.logicalDpiX();
      case PdmDpiY:
        return like_.logicalDpiY();
      case PdmPhysicalDpiX:
        return like_.physicalDpiX();
      case PdmPhysicalDpiY:
        return like_.physicalDpiY();
      case PdmDevicePixelRatio:
        return static_cast<int>(std::lround(like_.devicePixelRatio()));
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(std::lround(like_.devicePixelRatio() * devicePixelRatioFScale()));
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { font = item.font(); }
    // Everything else a style draws is of no interest.
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return User; }
    std::optional<QFont> font;
  };
  mutable Engine engine_;
  const QWidget& like_;
};

// The font `button` draws its text in while it is selected, as its style (and a sheet's rule for
// the selected state) draws it; nothing when it draws no text.
std::optional<QFont> SelectedTextFont(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  option.state |= QStyle::State_On;
  const auto* skinned = dynamic_cast<const SkinButton*>(&button);
  const QWidget& looks = skinned && skinned->DrawsThroughStandIn() ? skinned->StandIn() : button;
  TextFontProbe probe(looks);
  {
    QPainter painter(&probe);
    painter.setFont(button.font());  // as a painter on the button starts
    looks.style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, &looks);
  }
  return probe.Font();
}

// The fonts the control draws its text in, at the pixel size of `own` (its font): that one, and
// for a button that can be selected, the one it draws the text in then.
QList<QFont> DrawnFonts(const QWidget& widget, const QFont& own) {
  QList<QFont> fonts{own};
  const auto* button = qobject_cast<const QPushButton*>(&widget);
  if (!button || !button->isCheckable()) return fonts;
  if (std::optional<QFont> selected = SelectedTextFont(*button)) {
    selected->setPixelSize(PixelsOf(own));
    if (!(*selected == own)) fonts.append(*selected);
  }
  return fonts;
}

FittedText Fit(const QWidget& widget, const QFont& own, const QString& text, const TextRoom& room) {
  return FitTextToRoom(text, DrawnFonts(widget, own), room, SmallestFitPixels(PixelsOf(own)));
}

bool IsWhole(const FittedText& fit, const QFont& own) {
  return !fit.shortened && fit.pixels == PixelsOf(own);
}

}  // namespace

int SmallestFitPixels(int pixels) {
  return std::max(std::min(pixels, kFloorPixels), (pixels * 4 + 4) / 5);
}

FittedText FitTextToRoom(const QString& text, const QList<QFont>& fonts, const TextRoom& room, int smallest) {
  if (fonts.isEmpty()) return {0, text, false};
  const int own = PixelsOf(fonts.first());
  const int least = std::min(own, smallest);
  for (int pixels = own; pixels >= least; --pixels)
    if (Fits(text, fonts, room, pixels)) return {pixels, text, false};
  QList<QFont> sized;
  for (const QFont& font : fonts) sized.append(least == own ? font : Sized(font, least));
  return {least, CutShort(text, sized, room), true};
}

// ---- the controls ----------------------------------------------------------------------------------

struct TextFitting::State {
  QFont own;                // the control's font without the fit
  bool ownFontSet = false;  // it was a font of the control's own, not one it took from its parent
  QFont applied;            // the font the control shows with the fit
  bool fontSet = false;     // the fit gave the control a font
  FittedText shown;         // what the fit shows
  bool busy = false;        // the fit is changing the control: the changes it causes are its own
};

TextFitting::TextFitting() = default;
TextFitting::~TextFitting() = default;

void TextFitting::FitText(QWidget& self, Change change) {
  if (state_ && state_->busy) return;
  if (change != Change::kLook) {
    Refit(self);
    return;
  }
  if (refitQueued_) return;
  refitQueued_ = true;
  QMetaObject::invokeMethod(
      &self,
      [this, &self] {
        refitQueued_ = false;
        Refit(self);
      },
      Qt::QueuedConnection);
}

void TextFitting::Refit(QWidget& self) {
  if (!self.isVisible()) return;
  const QVariant whole = self.property(kShownProperty);
  const std::optional<TextRoom> room = RoomOf(self);
  if (!whole.isValid() || !room) return;
  const QString text = whole.toString();

  std::optional<FittedText> fit;
  if (state_) {
    NoteOwnFont(self);
  } else {
    const QFont own = self.font();
    fit = Fit(self, own, text, *room);
    if (IsWhole(*fit, own)) return;  // as the control shows it
    state_ = std::make_unique<State>();
    state_->own = state_->applied = own;
    state_->ownFontSet = self.testAttribute(Qt::WA_SetFont);
  }
  state_->busy = true;
  if (!fit) fit = Fit(self, state_->own, text, *room);
  Apply(self, *fit, text, *room);
  state_->busy = false;
  if (IsWhole(state_->shown, state_->own)) state_.reset();  // back to its own look: nothing to keep
}

void TextFitting::NoteOwnFont(const QWidget& self) {
  State& state = *state_;
  const QFont now = self.font();
  if (now == state.applied) return;  // as the fit left it
  // Someone else gave the control a font (a page, the skin's "font"), or a sheet changed it. A change
  // that left the fit's size left the control's own size as it was.
  QFont own = now;
  if (PixelsOf(now) == PixelsOf(state.applied) && PixelsOf(state.applied) != PixelsOf(state.own))
    own.setPixelSize(PixelsOf(state.own));
  state.own = own;
  state.ownFontSet = true;
  state.applied = now;
}

void TextFitting::ShowOwnFont(QWidget& self) {
  State& state = *state_;
  if (!state.fontSet) return;
  state.fontSet = false;
  // A control that took its font from its parent takes it again. Qt gives a control under a style
  // sheet the application's font instead once it has had one of its own: it is given its font.
  self.setFont(state.ownFontSet ? state.own : QFont());
  if (self.font() != state.own) self.setFont(state.own);
}

void TextFitting::Apply(QWidget& self, const FittedText& fit, const QString& whole, const TextRoom& room) {
  State& state = *state_;
  FittedText shown = fit;
  if (shown.pixels == PixelsOf(state.own)) {
    ShowOwnFont(self);
  } else {
    self.setFont(Sized(state.own, shown.pixels));
    state.fontSet = true;
    if (PixelsOf(self.font()) != shown.pixels) {
      // The style sheet gives the control's class a size of its own, which outweighs the control's
      // font: the text is cut short in that size.
      ShowOwnFont(self);
      state.own = self.font();
      shown = FitTextToRoom(whole, DrawnFonts(self, state.own), room, PixelsOf(state.own));
    }
  }
  state.applied = self.font();
  state.shown = shown;
  SetShownText(&self, shown.text);
}

bool TextFitting::ShowWholeText(QWidget& self, const QHelpEvent& event) const {
  if (!IsShortened() || !self.toolTip().isEmpty()) return false;
  QToolTip::showText(event.globalPos(), self.property(kShownProperty).toString(), &self);
  return true;
}

QFont TextFitting::OwnFont(const QWidget& self) const {
  return state_ ? state_->own : self.font();
}

bool TextFitting::IsShrunk() const {
  return state_ && state_->shown.pixels != PixelsOf(state_->own);
}

bool TextFitting::IsShortened() const {
  return state_ && state_->shown.shortened;
}

void RefitText(QWidget* widget, TextFitting::Change change) {
  if (auto* fitting = dynamic_cast<TextFitting*>(widget)) fitting->FitText(*widget, change);
}

}  // namespace korva::ui::detail
