#pragma once
// Texts that fit their controls in whatever font the machine has. The skin lays its controls out
// for its own font; where that font is missing, fontconfig gives another family, often a wider one,
// and a text would be cut off by its control. So a skin label, check box or push button whose text
// does not fit the room its control gives it shows the text in a smaller font, down to
// SmallestFitPixels of its own size, and where even that is too wide, cut short with "…" at that
// size; the whole text is then the control's tooltip, unless the control has a tooltip of its own.
//
// A text that fits is left alone: the control is not touched at all, so a window in the skin's own
// font looks exactly as without the fitting. The fit is made when something it depends on changes
// (the text, the font, the style, the size, the control being shown), never while painting.
//
// The smaller size is the control's font. Where the skin's style sheet gives the control's class a
// size of its own, which outweighs a widget's font, the text is cut short in that size instead (a
// sheet of the control's own would outweigh it, but Qt gives a widget that has had a sheet the
// application's font family when the sheet goes). UI thread only (font metrics).
//
// Private to the skin layer.

#include <QFont>
#include <QList>
#include <QString>
#include <memory>

class QHelpEvent;
class QWidget;

namespace korva::ui::detail {

// The room a control gives its text.
struct TextRoom {
  int width = 0;
  int height = 0;                // counts only for a wrapped text
  bool wrap = false;             // the text is broken into lines at the width
  int alignment = Qt::AlignLeft;  // of a wrapped text (where its lines break)
};

// How a text is shown in its room.
struct FittedText {
  int pixels = 0;  // the font's pixel size
  QString text;    // the text as shown: whole, or cut short with "…"
  bool shortened = false;
  friend bool operator==(const FittedText&, const FittedText&) = default;
};

// The smallest pixel size a text of `pixels` is shrunk to: a fifth smaller at most, and never
// below 6 px, where glyphs lose their shapes.
int SmallestFitPixels(int pixels);

// `text` (lines broken at '\n') in the largest pixel size from that of `fonts` down to `smallest`
// at which it fits `room` whole, else cut short at `smallest`. `fonts` are what the control draws
// it in (a selected button may draw it bold), all of one pixel size; it must fit in each.
FittedText FitTextToRoom(const QString& text, const QList<QFont>& fonts, const TextRoom& room, int smallest);

// Mix-in of the controls that fit their texts (SkinLabel, SkinCheckBox, SkinButton; not a
// QObject). The text is the shown text the skin layer keeps on the control (kShownProperty).
class TextFitting {
 public:
  TextFitting();
  virtual ~TextFitting();
  TextFitting(const TextFitting&) = delete;
  TextFitting& operator=(const TextFitting&) = delete;

  enum class Change {
    kText,  // the text as set
    kLook,  // the font or the style
    kRoom,  // the size, or the control was shown
  };
  // Fits the text again after `change`. A hidden control is fitted when it is shown. After a
  // change of the look the fit waits for the end of the event loop's turn (still ahead of the
  // paint, which Qt posts at low priority): Qt reports those changes while it hands a new style
  // down a tree of widgets, where a widget's font must not change.
  void FitText(QWidget& self, Change change);
  // Answers a tooltip request with the whole text while it is shown cut short and the control has
  // no tooltip of its own; false when it does not.
  bool ShowWholeText(QWidget& self, const QHelpEvent& event) const;

  // The font the control has without the fit, and whether the text is shown smaller or cut short.
  QFont OwnFont(const QWidget& self) const;
  bool IsShrunk() const;
  bool IsShortened() const;

 private:
  struct State;
  void Refit(QWidget& self);
  // Takes note of a font someone else gave the control since the fit.
  void NoteOwnFont(const QWidget& self);
  void ShowOwnFont(QWidget& self);
  void Apply(QWidget& self, const FittedText& fit, const QString& whole, const TextRoom& room);
  std::unique_ptr<State> state_;  // only while the fit changes something
  bool refitQueued_ = false;      // a fit after a change of the look waits for the end of the turn
};

// Fits the text of `widget` again after `change`, when it is a control that fits its text.
void RefitText(QWidget* widget, TextFitting::Change change);

}  // namespace korva::ui::detail
