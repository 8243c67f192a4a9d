// Fitting a text to the room of its control: the largest size at which it fits whole, no smaller
// than a fifth below the control's own, else cut short at that size.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <functional>
#include <ostream>

#include "UiTestSupport.h"
#include "ui/TextFit_p.h"

namespace korva::ui::detail {
void PrintTo(const FittedText& fit, std::ostream* os) {
  *os << '"' << fit.text.toStdString() << "\" in " << fit.pixels << " px" << (fit.shortened ? ", cut short" : "");
}
}  // namespace korva::ui::detail

namespace korva::ui::test {
namespace {

using detail::FittedText;
using detail::FitTextToRoom;
using detail::SmallestFitPixels;
using detail::TextRoom;

constexpr char kFamily[] = "DejaVu Sans";  // fonts-dejavu-core
constexpr int kOwnPixels = 12;
const QString kEllipsis(QChar(0x2026));

QFont FontOf(int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(kFamily));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

int Width(const QString& text, const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(text);
}

// Whether `text` fits `room` in `font` (lines broken at '\n', or wrapped).
bool FitsIn(const QString& text, const QFont& font, const TextRoom& room) {
  const QFontMetrics metrics(font);
  if (room.wrap) {
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, room.width, 100000), Qt::TextWordWrap | room.alignment, text);
    return needed.width() <= room.width && needed.height() <= room.height;
  }
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (metrics.horizontalAdvance(line) > room.width) return false;
  return true;
}

// Whether `shown` is `text` cut short: a wrapped text's beginning, else each line whole or a
// beginning of it, ending in "…" where it was cut, and one line at least cut.
bool IsCutShortFrom(const QString& shown, const QString& text, bool wrap) {
  auto cutFrom = [](const QString& part, const QString& whole) {
    return part.endsWith(kEllipsis) && whole.startsWith(part.chopped(1).trimmed());
  };
  if (wrap) return cutFrom(shown, text);
  const QStringList shownLines = shown.split(QLatin1Char('\n'));
  const QStringList lines = text.split(QLatin1Char('\n'));
  if (shownLines.size() != lines.size()) return false;
  bool cut = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (shownLines[i] == lines[i]) continue;
    if (!cutFrom(shownLines[i], lines[i])) return false;
    cut = true;
  }
  return cut;
}

enum class Shown { kAsItIs, kSmaller, kCutShort };

struct FitRow {
  const char* name;
  QString text;
  bool boldToo;                            // drawn bold as well (a selected option)
  std::function<TextRoom(const QString&)> room;  // the room, from the text's widths
  Shown shown;
};

// A single-line room as wide as the text's wider line in `pixels` (bold or not), give or take `more`.
std::function<TextRoom(const QString&)> AsWideAs(int pixels, bool bold, int more) {
  return [=](const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      widest = std::max(widest, Width(line, FontOf(pixels, bold)));
    return TextRoom{widest + more};
  };
}

// A wrapped room of two lines of the own font, `share` (in hundredths) of the text's width wide
// and `more` pixels.
std::function<TextRoom(const QString&)> TwoLines(int share, int more) {
  return [=](const QString& text) {
    const QFontMetrics metrics(FontOf(kOwnPixels));
    return TextRoom{Width(text, FontOf(kOwnPixels)) * share / 100 + more, metrics.height() + metrics.lineSpacing(),
                    true, Qt::AlignLeft};
  };
}

// A wrapped room of two lines of the own font, as wide as it can be while the text still takes a
// third line in the own font.
TextRoom JustTooNarrowForTwoLines(const QString& text) {
  TextRoom room = TwoLines(50, 0)(text);
  while (!FitsIn(text, FontOf(kOwnPixels), TextRoom{room.width + 1, room.height, true, room.alignment}))
    ++room.width;
  return room;
}

const QString kRelease = QStringLiteral("Release");
const QString kLegend = QStringLiteral("Play\nPause");
const QString kSentence = QStringLiteral("Press the keys of the macro, then stop the recording");

std::vector<FitRow> Rows() {
  const int smallest = SmallestFitPixels(kOwnPixels);
  return {
      {"fits_as_it_is", kRelease, false, AsWideAs(kOwnPixels, false, 0), Shown::kAsItIs},
      {"a_pixel_too_wide", kRelease, false, AsWideAs(kOwnPixels, false, -1), Shown::kSmaller},
      {"fits_at_the_smallest_size", kRelease, false, AsWideAs(smallest, false, 0), Shown::kSmaller},
      {"too_wide_at_the_smallest_size", kRelease, false, AsWideAs(smallest, false, -1), Shown::kCutShort},
      {"two_lines_measured_by_their_wider", kLegend, false, AsWideAs(kOwnPixels, false, 0), Shown::kAsItIs},
      {"two_lines_too_wide", kLegend, false, AsWideAs(smallest, false, -3), Shown::kCutShort},
      {"fits_only_when_not_bold", kRelease, true, AsWideAs(kOwnPixels, false, 0), Shown::kSmaller},
      {"fits_bold_as_it_is", kRelease, true, AsWideAs(kOwnPixels, true, 0), Shown::kAsItIs},
      {"wrapped_in_two_lines", kSentence, false, TwoLines(60, 0), Shown::kAsItIs},
      {"wrapped_in_three_lines_at_its_own_size", kSentence, false, JustTooNarrowForTwoLines, Shown::kSmaller},
      {"wrapped_far_beyond_two_lines", kSentence, false, TwoLines(25, 0), Shown::kCutShort},
      {"empty", QString(), false, AsWideAs(kOwnPixels, false, 0), Shown::kAsItIs},
  };
}

void PrintTo(const FitRow& row, std::ostream* os) {
  *os << row.name;
}

class FitTextToRoomTest : public ::testing::TestWithParam<FitRow> {};

TEST_P(FitTextToRoomTest, ShowsTheTextAsLargeAndWholeAsItsRoomHolds) {
  EnsureApplication();
  ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(kFamily))) << kFamily << " (fonts-dejavu-core)";
  const FitRow& row = GetParam();
  QList<QFont> fonts{FontOf(kOwnPixels)};
  if (row.boldToo) fonts.append(FontOf(kOwnPixels, true));
  const TextRoom room = row.room(row.text);
  const int smallest = SmallestFitPixels(kOwnPixels);

  const FittedText fit = FitTextToRoom(row.text, fonts, room, smallest);
  auto fitsAt = [&](const QString& text, int pixels) {
    return std::all_of(fonts.cbegin(), fonts.cend(), [&](QFont font) {
      font.setPixelSize(pixels);
      return FitsIn(text, font, room);
    });
  };
  EXPECT_TRUE(fitsAt(fit.text, fit.pixels)) << "\"" << fit.text.toStdString() << "\" in " << fit.pixels << " px";
  EXPECT_GE(fit.pixels, smallest);
  EXPECT_LE(fit.pixels, kOwnPixels);
  switch (row.shown) {
    case Shown::kAsItIs:
      EXPECT_EQ(fit, (FittedText{kOwnPixels, row.text, false}));
      break;
    case Shown::kSmaller:
      EXPECT_EQ(fit.text, row.text);
      EXPECT_FALSE(fit.shortened);
      EXPECT_LT(fit.pixels, kOwnPixels);
      EXPECT_FALSE(fitsAt(row.text, fit.pixels + 1)) << "a larger size fits too";
      break;
    case Shown::kCutShort:
      EXPECT_TRUE(fit.shortened);
      EXPECT_EQ(fit.pixels, smallest);
      EXPECT_TRUE(IsCutShortFrom(fit.text, row.text, room.wrap)) << fit.text.toStdString();
      EXPECT_GT(fit.text.size(), 1) << "nothing of the text is left";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, FitTextToRoomTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<FitRow>& info) { return std::string(info.param.name); });

// A fifth smaller at most, and never below 6 px (where the skin's 7 px legends stop).
TEST(SmallestFitPixels, IsAFifthBelowTheOwnSizeButNotBelowSixPixels) {
  struct Row {
    int own;
    int smallest;
  };
  for (const Row row : {Row{12, 10}, Row{11, 9}, Row{14, 12}, Row{7, 6}, Row{6, 6}, Row{5, 5}})
    EXPECT_EQ(SmallestFitPixels(row.own), row.smallest) << row.own << " px";
}

}  // namespace
}  // namespace korva::ui::test
