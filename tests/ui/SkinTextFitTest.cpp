// The shipped skin as a user reads it, in both languages: the skin's fonts are installed, every
// character of every text has a glyph in them (no boxes), and every text of a labelled control fits
// the control as it is laid out on its page (nothing is cut off), in the skin's own font as it is,
// and in the wider family a machine without it falls back to, shown smaller or cut short with a
// tooltip. Then the controls that fit their texts, one by one: what they show, and when they fit
// again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "ui/PageTable.h"
#include "ui/controls/StandardControls.h"
#include "ui/SkinWidgets_p.h"
#include "ui/TextFit_p.h"

namespace korva::ui::test {
namespace {

// The fonts the skin names for the Chinese texts; the set-up scripts install it.
constexpr char kChineseFont[] = "Droid Sans Fallback";

// The Debian packages that bring the families a skin may name (scripts/install-deps.sh and the
// package's dependencies install the skin's).
struct FontPackage {
  const char* family;
  const char* package;
};
constexpr FontPackage kFontPackages[] = {{"Nimbus Sans", "fonts-urw-base35"},
                                         {"DejaVu Sans", "fonts-dejavu-core"},
                                         {kChineseFont, "fonts-droid-fallback"}};

// The package of `family`; "no known package" when the table has none.
QString PackageOf(const QString& family) {
  for (const FontPackage& known : kFontPackages)
    if (family.compare(QLatin1String(known.family), Qt::CaseInsensitive) == 0) return QLatin1String(known.package);
  return QStringLiteral("no known package");
}

// The family the skin asks for first: the one its texts were laid out in.
QString FirstFamily(const QFont& font) {
  return font.families().value(0, font.family());
}

// Why texts measured in `font` may be wider than the skin's layout expects: "" when fontconfig
// gives the family the font asks for first, else which family it gave instead and what brings the
// one asked for.
std::string FallbackNote(const QFont& font) {
  const QString wanted = FirstFamily(font);
  const QString got = QFontInfo(font).family();
  // Qt names a family that several foundries make with the foundry: "Nimbus Sans [urw]".
  if (got.section(QStringLiteral(" ["), 0, 0).compare(wanted, Qt::CaseInsensitive) == 0) return {};
  return QStringLiteral("the texts were drawn in \"%1\": the skin's font \"%2\" is not installed (Debian package %3)\n")
      .arg(got, wanted, PackageOf(wanted))
      .toStdString();
}

class AnyWindow : public SkinWindow, public IDialogBuilderCallback {
 public:
  using SkinWindow::SkinWindow;
  QWidget* CreateControl(const QString& cls) override {
    if (auto file = PageFileForClass(cls)) return BuildPage(*file);
    return GetSkin().Factory().Create(cls);
  }
};

std::unique_ptr<Skin> OpenShippedSkin() {
  auto opened = Skin::Open(Skin::SourceSkinFolder());
  if (!opened) {
    ADD_FAILURE() << opened.error().ToString();
    return nullptr;
  }
  RegisterStandardControls(opened.value()->Factory());
  return std::move(opened.value());
}

// The shipped skin with the texts of `language` loaded; null (a failure added) when it does not open.
std::unique_ptr<Skin> OpenShippedSkinIn(const char* language) {
  std::unique_ptr<Skin> skin = OpenShippedSkin();
  if (!skin) return nullptr;
  if (auto error = skin->LoadLanguage(QString::fromLatin1(language))) {
    ADD_FAILURE() << error->ToString();
    return nullptr;
  }
  return skin;
}

// Every text of a language file, by id.
std::vector<std::pair<QString, QString>> LanguageTexts(const QString& path) {
  std::vector<std::pair<QString, QString>> texts;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return texts;
  }
  QXmlStreamReader xml(&file);
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("Text")) {
      const QString id = xml.attributes().value(QLatin1String("id")).toString();
      texts.emplace_back(id, xml.readElementText());
    }
  }
  return texts;
}

struct Language {
  const char* file;
};
constexpr Language kLanguages[] = {{"lan_cn.xml"}, {"lan_en.xml"}};

TEST(SkinFonts, EveryCharacterOfEveryTextHasAGlyphInTheSkinsFonts) {
  EnsureApplication();
  ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(kChineseFont)))
      << "fontconfig does not find \"" << kChineseFont
      << "\": without it every Chinese text shows as boxes (scripts/install-deps.sh installs it)";
  std::unique_ptr<Skin> skin = OpenShippedSkin();
  ASSERT_TRUE(skin);
  const QFontMetrics metrics(skin->Font());
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    const auto texts = LanguageTexts(skin->FilePath(QString::fromLatin1(language.file)));
    ASSERT_FALSE(texts.empty());
    QStringList missing;
    for (const auto& [id, text] : texts) {
      for (const char32_t c : text.toUcs4()) {
        if (c < 0x20) continue;
        if (!metrics.inFontUcs4(c))
          missing.append(
              QStringLiteral("%1: U+%2").arg(id).arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')));
      }
    }
    EXPECT_TRUE(missing.isEmpty()) << "characters without a glyph:\n" << missing.join('\n').toStdString();
  }
}

// The families the skin draws its texts in are installed: a missing one gives a window in another
// family, whose wider texts are then shrunk or cut short everywhere.
struct SkinFamily {
  const char* texts;               // which texts it draws
  QString (*family)(const Skin&);  // the family
};
constexpr SkinFamily kSkinFamilies[] = {
    {"Latin texts", [](const Skin& skin) { return FirstFamily(skin.Font()); }},
    {"Chinese texts", [](const Skin&) { return QString::fromLatin1(kChineseFont); }},
};

TEST(SkinFonts, TheFamiliesTheSkinDrawsInAreInstalled) {
  EnsureApplication();
  std::unique_ptr<Skin> skin = OpenShippedSkin();
  ASSERT_TRUE(skin);
  for (const SkinFamily& row : kSkinFamilies) {
    const QString family = row.family(*skin);
    SCOPED_TRACE(row.texts);
    EXPECT_NE(PackageOf(family), QStringLiteral("no known package"))
        << "the skin names \"" << family.toStdString() << "\", which no package of the table brings";
    QFont asked = skin->Font();
    asked.setFamilies({family});
    EXPECT_TRUE(QFontDatabase::hasFamily(family))
        << "fontconfig does not find \"" << family.toStdString() << "\" (Debian package "
        << PackageOf(family).toStdString() << ", which scripts/install-deps.sh installs): the window draws its "
        << row.texts << " in \"" << QFontInfo(asked).family().toStdString() << "\" instead";
  }
}

// --- texts that fit their controls ------------------------------------------------------------------

// The room a control gives its text, and the width the text needs there. Nothing when the control
// shows no text of the skin.
struct Need {
  int needed = 0;
  int room = 0;
};

int TextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text);
}

// Whether the skin's style sheet draws the button's style class in bold while it is selected
// (`QPushButton[skinclass="subtab"]:checked { ... font-weight: bold; }`): the widget's font says
// only how it is drawn unselected.
bool BoldWhenChecked(const QPushButton& button) {
  const SkinWindow* window = SkinWindow::Of(&button);
  const QString styleClass = button.property(detail::kStyleProperty).toString();
  if (!window || styleClass.isEmpty()) return false;
  const QRegularExpression rule(QStringLiteral(R"(\[skinclass="%1"\]:checked\s*\{[^}]*font-weight:\s*bold)")
                                    .arg(QRegularExpression::escape(styleClass)));
  return rule.match(window->GetSkin().StyleSheet()).hasMatch();
}

// The text a control shows (a button's "&&" is one "&" on screen).
QString ShownText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget))
    return QString(button->text()).replace(QLatin1String("&&"), QLatin1String("&"));
  return {};
}

// What `text` needs in `font` on the control, and the room the control has for it.
std::optional<Need> TextNeed(QWidget* widget, const QFont& font, const QString& text) {
  if (!widget->property(detail::kTextProperty).isValid()) return std::nullopt;  // not a skin text
  if (text.isEmpty()) return std::nullopt;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->wordWrap()) {
      const QRect wrapped = QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 100000),
                                                            Qt::TextWordWrap | label->alignment(), text);
      return Need{wrapped.height(), room.height()};
    }
    return Need{TextWidth(font, text), room.width()};
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = text;
    const QRect room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    return Need{TextWidth(font, text), room.width()};
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // An option whose style draws it bold while selected must fit then too.
    QFont bold = font;
    if (button->isCheckable() && BoldWhenChecked(*button)) bold.setBold(true);
    int needed = std::max(TextWidth(font, text), TextWidth(bold, text));
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    return Need{needed, room.width()};
  }
  return std::nullopt;
}

// What the control's text needs as the control shows it (in a smaller font or cut short where it
// does not fit).
std::optional<Need> NeedAsShown(QWidget* widget) {
  return TextNeed(widget, widget->font(), ShownText(widget));
}

// The control's own font: the one it shows its text in where the text fits.
QFont OwnFontOf(QWidget* widget) {
  const auto* fitting = dynamic_cast<const detail::TextFitting*>(widget);
  return fitting ? fitting->OwnFont(*widget) : widget->font();
}

// What the control's whole text needs in the control's own font.
std::optional<Need> NeedInOwnFont(QWidget* widget) {
  return TextNeed(widget, OwnFontOf(widget), widget->property(detail::kShownProperty).toString());
}

// Lays out what changed, as the event loop would before painting: the layouts ask for it with
// posted events, and a page shown takes the skin's sheet, and its controls fit their texts to it,
// in posted calls.
void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}

// Puts `widget` on screen as the program would at some point: the tab layouts above it select its
// page, and it and the controls around it that the skin hides until needed (the device tabs, the
// profile name fields ...) are shown. Returns what was shown, to be hidden again.
std::vector<QWidget*> Reveal(QWidget* widget, const QWidget* window) {
  std::vector<QWidget*> shown;
  for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      tabs->setCurrentWidget(w);
    } else if (w->isHidden()) {
      w->setVisible(true);
      shown.push_back(w);
    }
  }
  Settle();
  return shown;
}

QString Describe(QWidget* widget) {
  QString where;
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (!w->objectName().isEmpty() && w != widget) {
      where = w->objectName();
      break;
    }
  return QStringLiteral("%1 (text id '%2', in %3): \"%4\"")
      .arg(widget->objectName().isEmpty() ? QStringLiteral("<unnamed>") : widget->objectName(),
           widget->property(detail::kTextProperty).toString(), where,
           widget->property(detail::kShownProperty).toString());
}

// The tooltip the control shows when the pointer rests on it ("" for none).
QString ToolTipShown(QWidget* widget) {
  const QPoint middle = widget->rect().center();
  QHelpEvent rest(QEvent::ToolTip, middle, widget->mapToGlobal(middle));
  QCoreApplication::sendEvent(widget, &rest);
  const QString shown = rest.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return shown;
}

struct FitRow {
  const char* window;            // window skin file
  const char* language;          // language file
  const char* family = nullptr;  // a family the window is drawn in instead of the skin's
};

void PrintTo(const FitRow& row, std::ostream* os) {
  *os << row.window << " in " << row.language;
  if (row.family) *os << ", drawn in " << row.family;
}

class SkinTextFit : public ::testing::TestWithParam<FitRow> {};

// In the skin's own font every text fits its control as it is: in the control's own font, whole. In
// a wider family (a machine without the skin's font) every control still shows its whole text, in
// a smaller font, or cut short with the whole text as its tooltip: no text is cut off by its control.
TEST_P(SkinTextFit, EveryTextFitsItsControl) {
  EnsureApplication();
  const FitRow& row = GetParam();
  if (row.family) {
    ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(row.family)))
        << "fontconfig does not find \"" << row.family << "\" (Debian package "
        << PackageOf(QString::fromLatin1(row.family)).toStdString() << ")";
  }
  std::unique_ptr<Skin> skin = OpenShippedSkinIn(row.language);
  ASSERT_TRUE(skin);
  AnyWindow window(*skin);
  if (row.family) {
    QFont font = skin->Font();
    font.setFamilies({QString::fromLatin1(row.family), QString::fromLatin1(kChineseFont)});
    window.setFont(font);
  }
  auto error = window.Build(QString::fromLatin1(row.window), &window);
  ASSERT_FALSE(error) << error->ToString();
  window.show();
  Settle();

  int checked = 0;
  QStringList cut;
  QStringList unnamed;  // cut short without a tooltip that names them whole
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!NeedAsShown(widget)) continue;
    const std::vector<QWidget*> revealed = Reveal(widget, &window);
    ++checked;
    const QString whole = widget->property(detail::kShownProperty).toString();
    const std::optional<Need> need = row.family ? NeedAsShown(widget) : NeedInOwnFont(widget);
    if (need && need->needed > need->room)
      cut.append(
          QStringLiteral("%1 needs %2 px, has %3").arg(Describe(widget)).arg(need->needed).arg(need->room));
    else if (!row.family && (ShownText(widget) != whole || !(widget->font() == OwnFontOf(widget))))
      cut.append(QStringLiteral("%1 fits, but is shown as \"%2\" in %3 px")
                     .arg(Describe(widget), ShownText(widget))
                     .arg(widget->font().pixelSize()));
    if (ShownText(widget) != whole && widget->toolTip().isEmpty() && ToolTipShown(widget) != whole)
      unnamed.append(QStringLiteral("%1 shows \"%2\"").arg(Describe(widget), ShownText(widget)));
    for (QWidget* w : revealed) w->setVisible(false);
  }
  EXPECT_GT(checked, 0) << "no labelled control found";
  EXPECT_TRUE(cut.isEmpty()) << FallbackNote(window.font()) << cut.size() << " texts are cut off:\n"
                             << cut.join('\n').toStdString();
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " texts are cut short without a tooltip naming them:\n"
                                 << unnamed.join('\n').toStdString();
}

// With every device connected and no tray (the window's own menu button shown) the title bar still
// holds all of its controls: none is pushed past the close button's edge.
TEST(SkinTitleBar, HoldsEveryDeviceTabAndTheWindowButtonsAtOnce) {
  EnsureApplication();
  std::unique_ptr<Skin> skin = OpenShippedSkin();
  ASSERT_TRUE(skin);
  AnyWindow window(*skin);
  auto error = window.Build(QStringLiteral("XML_MAIN"), &window);
  ASSERT_FALSE(error) << error->ToString();
  for (const char* name : {"kb_tab", "ms_tab", "mp_tab", "hs_tab", "menubtn"})
    window.FindControl(QString::fromLatin1(name)).SetVisible(true);
  window.show();
  Settle();
  const QWidget* bar = window.FindControl(QStringLiteral("title_bar")).Widget();
  ASSERT_NE(bar, nullptr);
  for (const QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden()) continue;
    EXPECT_TRUE(bar->rect().contains(child->geometry()))
        << child->objectName().toStdString() << " lies outside the title bar";
  }
}

// A button that shows only a picture or a symbol ("◀", "✎", the title bar's pictures) says what it
// does in its tooltip, in both languages. Colour swatches and the device pictures' keys and lights
// are what they show (the keys get their tooltips from the key pages).
TEST(SkinToolTips, EveryButtonWithoutAWordHasATooltip) {
  EnsureApplication();
  for (const Language& language : kLanguages) {
    std::unique_ptr<Skin> skin = OpenShippedSkinIn(language.file);
    ASSERT_TRUE(skin);
    for (const char* file : {"main.xml", "msg.xml", "skin.xml"}) {
      SCOPED_TRACE(std::string(language.file) + " " + file);
      AnyWindow window(*skin);
      auto error = window.Build(QString::fromLatin1(file), &window);
      ASSERT_FALSE(error) << error->ToString();
      QStringList silent;
      for (QPushButton* button : window.findChildren<QPushButton*>()) {
        const QString styleClass = button->property(detail::kStyleProperty).toString();
        if (styleClass == QLatin1String("swatch") || styleClass == QLatin1String("keycap") ||
            styleClass == QLatin1String("led"))
          continue;
        const bool hasWord =
            std::any_of(button->text().cbegin(), button->text().cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!hasWord && button->toolTip().trimmed().isEmpty())
          silent.append(QStringLiteral("%1 \"%2\"").arg(button->objectName(), button->text()));
      }
      EXPECT_TRUE(silent.isEmpty()) << "buttons without a word or a tooltip:\n" << silent.join('\n').toStdString();
    }
  }
}

// WCAG's contrast ratio of two colours (1 .. 21).
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The file choosers opened over a window (Qt's own dialog, which takes the window's style sheet)
// show their texts readable on their ground: the sheet's light text on a dark ground.
TEST(SkinFileDialog, TextsAreReadableOnTheDialogsGround) {
  EnsureApplication();
  std::unique_ptr<Skin> skin = OpenShippedSkin();
  ASSERT_TRUE(skin);
  AnyWindow window(*skin);
  auto error = window.Build(QStringLiteral("msg.xml"), &window);
  ASSERT_FALSE(error) << error->ToString();
  QFileDialog dialog(&window);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.show();
  Settle();

  const QColor ground = dialog.palette().color(QPalette::Window);
  QStringList unreadable;
  auto check = [&](QWidget* widget, QPalette::ColorRole text, const QColor& under) {
    const double ratio = Contrast(widget->palette().color(text), under);
    if (ratio < 4.5)
      unreadable.append(QStringLiteral("%1 %2: contrast %3").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                                 widget->objectName()).arg(ratio, 0, 'f', 1));
  };
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) check(label, label->foregroundRole(), ground);
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
    check(view, QPalette::Text, view->palette().color(QPalette::Base));
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    check(edit, QPalette::Text, edit->palette().color(QPalette::Base));
  EXPECT_FALSE(dialog.findChildren<QLabel*>().isEmpty());
  EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join('\n').toStdString();
  dialog.hide();
}

// The mouse's button editor stands in the column beside the mouse picture: shown with each kind's
// panel, in both languages and with long macro names to choose from, it never grows over the
// picture's panel (or past the window).
TEST(SkinMouseButtonEditor, EachKindsPanelStaysBesideThePicture) {
  EnsureApplication();
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.file);
    std::unique_ptr<Skin> skin = OpenShippedSkinIn(language.file);
    ASSERT_TRUE(skin);
    AnyWindow window(*skin);
    auto error = window.Build(QStringLiteral("main.xml"), &window);
    ASSERT_FALSE(error) << error->ToString();
    window.show();
    // The macros offered to a button, one with as long a name as the macro editor takes.
    Control macros = window.FindControl(QStringLiteral("ms_key_fct_combo_23"));
    macros.AddItem(QStringLiteral("Reload, switch to the sidearm, go"));
    macros.AddItem(QStringLiteral("Jump"));
    QWidget* editor = window.FindControl(QStringLiteral("ms_tab_function")).Widget();
    QWidget* buttons = window.FindControl(QStringLiteral("ms_key_0")).Widget();
    ASSERT_TRUE(editor && buttons);
    QWidget* picture = buttons->parentWidget()->parentWidget();  // the panel round the picture
    auto inWindow = [&window](const QWidget* w) { return QRect(w->mapTo(&window, QPoint()), w->size()); };
    constexpr int kKinds = 11;
    for (int kind = 0; kind < kKinds; ++kind) {
      for (int other = 0; other < kKinds; ++other)
        window.FindControl(QStringLiteral("ms_tab_function_%1").arg(other)).SetVisible(false);
      QWidget* panel = window.FindControl(QStringLiteral("ms_tab_function_%1").arg(kind)).Widget();
      ASSERT_NE(panel, nullptr);
      const std::vector<QWidget*> shown = Reveal(panel, &window);
      EXPECT_FALSE(inWindow(editor).intersects(inWindow(picture)))
          << "kind " << kind << ": the editor at x " << inWindow(editor).x() << " covers the picture's panel up to x "
          << inWindow(picture).right();
      EXPECT_LE(inWindow(editor).right(), window.width()) << "kind " << kind;
      for (QWidget* w : shown) w->setVisible(false);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkin, SkinTextFit,
                         ::testing::Values(FitRow{"main.xml", "lan_cn.xml"}, FitRow{"main.xml", "lan_en.xml"},
                                           FitRow{"skin.xml", "lan_cn.xml"}, FitRow{"skin.xml", "lan_en.xml"},
                                           FitRow{"msg.xml", "lan_cn.xml"}, FitRow{"msg.xml", "lan_en.xml"},
                                           // The wider family a machine without the skin's font falls back to.
                                           FitRow{"main.xml", "lan_cn.xml", "DejaVu Sans"},
                                           FitRow{"main.xml", "lan_en.xml", "DejaVu Sans"},
                                           FitRow{"skin.xml", "lan_cn.xml", "DejaVu Sans"},
                                           FitRow{"skin.xml", "lan_en.xml", "DejaVu Sans"},
                                           FitRow{"msg.xml", "lan_cn.xml", "DejaVu Sans"},
                                           FitRow{"msg.xml", "lan_en.xml", "DejaVu Sans"}),
                         [](const ::testing::TestParamInfo<FitRow>& info) {
                           std::string name = std::string(info.param.window) + "_" + info.param.language;
                           if (info.param.family) name += std::string("_in_") + info.param.family;
                           for (char& c : name)
                             if (c == '.' || c == ' ') c = '_';
                           return name;
                         });

// --- controls that fit their texts ---------------------------------------------------------------

constexpr char kFitSkin[] = R"(<Window size="420,260">
  <Container width="420" height="260">
    <Label name="label" pos="0,0" size="90,20"/>
    <CheckBox name="check" pos="0,30" size="120,20"/>
    <Button name="button" pos="0,60" size="110,26" style="tab"/>
    <Option name="option" pos="0,100" size="110,26" group="tabs" style="tab"/>
    <Label name="wrapped" pos="0,140" size="90,34" wordwrap="true"/>
    <Button name="tipped" pos="200,0" size="110,26" tooltip="hello_text"/>
  </Container>
</Window>)";

// How a control looks: what the fit may change.
struct Look {
  QFont font;
  QString sheet;
  QString text;
  bool operator==(const Look& other) const {
    return font == other.font && sheet == other.sheet && text == other.text;
  }
};

Look LookOf(const QWidget* widget) {
  return {widget->font(), widget->styleSheet(), ShownText(widget)};
}

std::ostream& operator<<(std::ostream& os, const Look& look) {
  return os << '"' << look.text.toStdString() << "\" in " << look.font.pixelSize() << " px, own sheet \""
            << look.sheet.toStdString() << '"';
}

// Texts for a control in its own font: the longest that fits as it is, one that fits only in a
// smaller font, and one too long for that.
struct Texts {
  QString fits;
  QString smaller;
  QString tooLong;
};

Texts TextsFor(QWidget* widget) {
  if (!TextNeed(widget, widget->font(), QStringLiteral("N"))) {
    ADD_FAILURE() << widget->objectName().toStdString() << " shows no text of the skin";
    return {};
  }
  QFont smallest = widget->font();
  smallest.setPixelSize(detail::SmallestFitPixels(widget->font().pixelSize()));
  auto fitsIn = [widget](const QFont& font, const QString& text) {
    const Need need = *TextNeed(widget, font, text);
    return need.needed <= need.room;
  };
  const QString words = QStringLiteral("Nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn nnn");
  Texts texts;
  for (qsizetype length = 1; length <= words.size(); ++length) {
    const QString text = words.left(length);
    if (text.endsWith(QLatin1Char(' '))) continue;
    if (fitsIn(widget->font(), text)) {
      texts.fits = text;
    } else if (fitsIn(smallest, text)) {
      if (texts.smaller.isEmpty()) texts.smaller = text;
    } else {
      texts.tooLong = words + words;
      break;
    }
  }
  EXPECT_FALSE(texts.fits.isEmpty() || texts.smaller.isEmpty() || texts.tooLong.isEmpty())
      << "no texts for " << widget->objectName().toStdString();
  return texts;
}

class FittedTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) << "fonts-dejavu-core";
    files.Write(QStringLiteral("test.xml"), QString::fromUtf8(kFitSkin));
    skin = files.Open();
    ASSERT_TRUE(skin);
    window = std::make_unique<SkinWindow>(*skin);
    auto error = window->Build(QStringLiteral("XML_TEST"));
    ASSERT_FALSE(error) << error->ToString();
    window->show();
    Settle();
  }
  Control C(const char* name) { return window->FindControl(QString::fromLatin1(name)); }

  // Expects `widget` to show `whole` whole, in a font smaller than `own` but not below the
  // smallest, without a tooltip of it.
  static void ExpectSmaller(QWidget* widget, const QString& whole, const QFont& own) {
    EXPECT_EQ(ShownText(widget), whole);
    EXPECT_LT(widget->font().pixelSize(), own.pixelSize());
    EXPECT_GE(widget->font().pixelSize(), detail::SmallestFitPixels(own.pixelSize()));
    const Need need = *NeedAsShown(widget);
    EXPECT_LE(need.needed, need.room);
    EXPECT_EQ(ToolTipShown(widget), QString());
  }

  TempSkin files;
  std::unique_ptr<Skin> skin;
  std::unique_ptr<SkinWindow> window;
};

// A text that fits leaves the control as it is; one a little too wide shows whole in a smaller
// font; one far too wide is cut short at the smallest size and shows whole as the tooltip, while
// the page still reads the whole text; a text that fits again gives the control back its look,
// to the pixel.
TEST_F(FittedTexts, EachKindShowsItsTextWholeSmallerOrCutShortWithATooltip) {
  for (const char* name : {"label", "check", "button", "option", "wrapped"}) {
    SCOPED_TRACE(name);
    Control control = C(name);
    QWidget* widget = control.Widget();
    ASSERT_NE(widget, nullptr);
    control.SetText(QStringLiteral("N"));
    const Look own = LookOf(widget);
    const Texts texts = TextsFor(widget);

    control.SetText(texts.fits);
    EXPECT_EQ(LookOf(widget), (Look{own.font, own.sheet, texts.fits}));
    EXPECT_EQ(ToolTipShown(widget), QString());
    const QImage asItIs = widget->grab().toImage();

    control.SetText(texts.smaller);
    ExpectSmaller(widget, texts.smaller, own.font);

    control.SetText(texts.tooLong);
    EXPECT_TRUE(ShownText(widget).endsWith(QChar(0x2026))) << ShownText(widget).toStdString();
    EXPECT_TRUE(texts.tooLong.startsWith(ShownText(widget).chopped(1).trimmed()));
    EXPECT_EQ(widget->font().pixelSize(), detail::SmallestFitPixels(own.font.pixelSize()));
    const Need need = *NeedAsShown(widget);
    EXPECT_LE(need.needed, need.room);
    EXPECT_EQ(ToolTipShown(widget), texts.tooLong);
    EXPECT_EQ(control.Text(), texts.tooLong);

    control.SetText(texts.fits);
    EXPECT_EQ(LookOf(widget), (Look{own.font, own.sheet, texts.fits}));
    EXPECT_EQ(ToolTipShown(widget), QString());
    EXPECT_EQ(widget->grab().toImage(), asItIs);
  }
}

// A control's own tooltip stays its tooltip when its text is cut short.
TEST_F(FittedTexts, AControlsOwnTooltipStays) {
  Control tipped = C("tipped");
  tipped.SetText(QStringLiteral("N"));
  tipped.SetText(TextsFor(tipped.Widget()).tooLong);
  ASSERT_NE(ShownText(tipped.Widget()), tipped.Text());
  EXPECT_EQ(ToolTipShown(tipped.Widget()), QStringLiteral("Hello"));
}

// The fit follows what it depends on, the room and the font (a page's, or the skin's "font"), and
// gives the control back its look when the change goes.
TEST_F(FittedTexts, TheFitFollowsTheRoomAndTheFont) {
  struct Change {
    const char* what;
    std::function<void(Control&)> make;
    std::function<void(Control&)> undo;
  };
  const Change changes[] = {
      {"a narrower control", [](Control& c) { c.Widget()->setFixedWidth(c.Widget()->width() - 12); },
       [](Control& c) { c.Widget()->setFixedWidth(c.Widget()->width() + 12); }},
      {"a larger font of its own",
       [](Control& c) { ASSERT_TRUE(c.SetAttribute(QStringLiteral("font"), QStringLiteral("15"))); },
       [](Control& c) { c.Widget()->setFont(QFont()); }},  // the window's again
  };
  for (const char* name : {"label", "check", "button"}) {
    Control control = C(name);
    QWidget* widget = control.Widget();
    ASSERT_NE(widget, nullptr);
    control.SetText(QStringLiteral("N"));
    control.SetText(TextsFor(widget).fits);
    const Look own = LookOf(widget);
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(name) + ", " + change.what);
      change.make(control);
      Settle();
      ExpectSmaller(widget, own.text, dynamic_cast<detail::TextFitting*>(widget)->OwnFont(*widget));
      change.undo(control);
      Settle();
      EXPECT_EQ(LookOf(widget), own);
    }
  }
}

// Where the style sheet gives a control class a size of its own, which outweighs the control's
// font, a text too wide in that size is cut short in it, with the whole text as the tooltip.
TEST_F(FittedTexts, AClassTheSheetSizesIsCutShortInItsSize) {
  window->setStyleSheet(QStringLiteral("QPushButton[skinclass=\"tab\"] { font-size: 15px; }"));
  Settle();
  Control button = C("button");
  QWidget* widget = button.Widget();
  button.SetText(QStringLiteral("N"));
  Settle();
  ASSERT_EQ(widget->font().pixelSize(), 15);
  const Texts texts = TextsFor(widget);
  button.SetText(texts.smaller);
  EXPECT_TRUE(ShownText(widget).endsWith(QChar(0x2026))) << ShownText(widget).toStdString();
  EXPECT_EQ(widget->font().pixelSize(), 15);
  const Need need = *NeedAsShown(widget);
  EXPECT_LE(need.needed, need.room);
  EXPECT_EQ(ToolTipShown(widget), texts.smaller);
  button.SetText(texts.fits);
  EXPECT_EQ(ShownText(widget), texts.fits);
  EXPECT_EQ(widget->font().pixelSize(), 15);
  EXPECT_EQ(ToolTipShown(widget), QString());
}

// A hidden control is fitted when it is shown; a style sheet of the control's own (a text colour)
// stays as it is, and the fit stays through a new one.
TEST_F(FittedTexts, AHiddenControlIsFittedWhenShownAndItsOwnSheetStays) {
  Control label = C("label");
  QWidget* widget = label.Widget();
  label.SetText(QStringLiteral("N"));
  label.SetTextColor(0xFFFF0000u);
  Settle();
  const Texts texts = TextsFor(widget);
  const Look own = LookOf(widget);
  label.SetVisible(false);
  label.SetText(texts.smaller);
  EXPECT_EQ(LookOf(widget), (Look{own.font, own.sheet, texts.smaller})) << "fitted while hidden";
  label.SetVisible(true);
  Settle();
  ExpectSmaller(widget, texts.smaller, own.font);
  EXPECT_EQ(widget->styleSheet(), own.sheet);

  label.SetTextColor(0xFF00FF00u);
  Settle();
  const Look green = {dynamic_cast<detail::TextFitting*>(widget)->OwnFont(*widget), widget->styleSheet(),
                      texts.fits};
  ExpectSmaller(widget, texts.smaller, green.font);
  EXPECT_TRUE(green.sheet.contains(QStringLiteral("0, 255, 0"))) << green.sheet.toStdString();
  label.SetText(texts.fits);
  EXPECT_EQ(LookOf(widget), green);
}

// An option the sheet draws in bold while selected fits then too, though it is not selected now;
// a button of the same class and room that cannot be selected keeps its text as it is.
TEST_F(FittedTexts, AnOptionDrawnBoldWhenSelectedFitsInBold) {
  window->setStyleSheet(QStringLiteral("QPushButton[skinclass=\"tab\"]:checked { font-weight: bold; }"));
  Settle();
  QWidget* option = C("option").Widget();
  QWidget* button = C("button").Widget();
  ASSERT_EQ(option->size(), button->size());
  const QFont own = option->font();
  QFont bold = own;
  bold.setBold(true);
  C("option").SetText(QStringLiteral("N"));
  const QString text = TextsFor(option).fits;  // in the regular font
  ASSERT_GT(TextNeed(option, bold, text)->needed, TextNeed(option, bold, text)->room)
      << "the longest text that fits regular fits bold too";
  C("option").SetText(text);
  C("button").SetText(text);
  EXPECT_EQ(LookOf(button), (Look{own, QString(), text}));
  EXPECT_EQ(ShownText(option), text);
  bold.setPixelSize(option->font().pixelSize());
  EXPECT_LE(TextNeed(option, bold, text)->needed, TextNeed(option, bold, text)->room)
      << "in bold at " << bold.pixelSize() << " px";
}

}  // namespace
}  // namespace korva::ui::test
