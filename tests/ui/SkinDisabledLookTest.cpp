// The shipped skin gives every kind of control a look of its own while disabled, so a control that
// ignores clicks does not look like one that takes them: each widget kind, and each push button
// class the sheet styles, draws differently once disabled.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <functional>
#include <memory>
#include <set>

#include "UiTestSupport.h"
#include "ui/SkinWidgets_p.h"

namespace korva::ui::test {
namespace {

struct Kind {
  QString name;
  std::function<QWidget*()> make;
};

// Every push button class the sheet names ("QPushButton[skinclass=\"x\"]").
std::set<QString> ButtonClasses(const QString& sheet) {
  std::set<QString> classes;
  const QRegularExpression selector(QStringLiteral(R"re(QPushButton\[skinclass="([a-z]+)"\])re"));
  for (auto it = selector.globalMatch(sheet); it.hasNext();) classes.insert(it.next().captured(1));
  return classes;
}

QImage Drawn(QWidget& widget) { return widget.grab().toImage(); }

TEST(SkinDisabledLook, EveryKindOfControlLooksDifferentWhileDisabled) {
  EnsureApplication();
  auto opened = Skin::Open(Skin::SourceSkinFolder());
  ASSERT_TRUE(opened) << opened.error().ToString();
  const QString sheet = opened.value()->StyleSheet();

  std::vector<Kind> kinds = {
      {QStringLiteral("QPushButton"), [] { return new QPushButton(QStringLiteral("Save")); }},
      {QStringLiteral("QComboBox"),
       [] {
         auto* combo = new QComboBox;
         combo->addItem(QStringLiteral("Profile 1"));
         return combo;
       }},
      {QStringLiteral("QCheckBox"), [] { return new QCheckBox(QStringLiteral("Link to app")); }},
      {QStringLiteral("QLineEdit"), [] { return new QLineEdit(QStringLiteral("FPS")); }},
      {QStringLiteral("QLabel"), [] { return new QLabel(QStringLiteral("Delay")); }},
      {QStringLiteral("QSlider"),
       [] {
         auto* slider = new QSlider(Qt::Horizontal);
         slider->setRange(0, 10);
         slider->setValue(5);
         return slider;
       }},
      {QStringLiteral("QListWidget"),
       [] {
         auto* list = new QListWidget;
         list->addItem(QStringLiteral("Macro 1"));
         return list;
       }},
  };
  for (const QString& cls : ButtonClasses(sheet)) {
    // Swatches, key caps and lights show a colour of their own and are never disabled.
    if (cls == QLatin1String("swatch") || cls == QLatin1String("keycap") || cls == QLatin1String("led")) continue;
    kinds.push_back({QStringLiteral("QPushButton.") + cls, [cls] {
                       auto* button = new QPushButton(QStringLiteral("Save"));
                       button->setProperty(detail::kStyleProperty, cls);
                       return button;
                     }});
  }
  ASSERT_GT(kinds.size(), 10u) << "the sheet names no button classes";

  QWidget host;
  host.setStyleSheet(sheet);
  host.resize(200, 60);
  QStringList alike;
  for (const Kind& kind : kinds) {
    std::unique_ptr<QWidget> widget(kind.make());
    widget->setParent(&host);
    widget->setGeometry(4, 4, 180, 40);
    widget->show();
    widget->ensurePolished();
    const QImage enabled = Drawn(*widget);
    widget->setEnabled(false);
    const QImage disabled = Drawn(*widget);
    if (enabled == disabled) alike.append(kind.name);
  }
  EXPECT_TRUE(alike.isEmpty()) << "these look the same enabled and disabled: " << alike.join(", ").toStdString();
}

}  // namespace
}  // namespace korva::ui::test
