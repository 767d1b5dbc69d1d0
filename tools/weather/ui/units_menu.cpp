#include "tools/weather/ui/units_menu.h"

#include <QInputDialog>
#include <QMenu>

#include "common/evaluator.h"
#include "tools/weather/units_catalogue.h"

UnitsChoice CustomUnits(const QString& text) {
  ExpressionEvaluator evaluator;
  const double value = evaluator.EvaluateText(text.toLatin1().toStdString());
  UnitsChoice choice;
  if (evaluator.GetError() != 0 || value == 0.0) return choice;
  choice.chosen = true;
  choice.units = -1;
  // Both forms keep what one custom unit is worth in the column's own units:
  // a file value is multiplied by it on import and divided by it on export,
  // so an export list and an import list with the same custom column write
  // and read the same numbers (keeping its inverse for export divided twice).
  choice.multiplier = value;
  return choice;
}

UnitsChoice ChooseUnits(QWidget* parent, const QPoint& at, int family, double currentMultiplier, bool exportForm) {
  QMenu menu(parent);
  for (int code : UnitsOfFamily(family)) menu.addAction(QString::fromUtf8(UnitsMenuCaption(code)))->setData(code);
  QAction* picked = menu.exec(at);
  if (!picked) return {};
  const int code = picked->data().toInt();
  if (code != -1) return {true, code, currentMultiplier};
  bool ok = false;
  const QString text = QInputDialog::getText(
      parent, "Custom Units Conversion",
      exportForm ? "Enter multiplier to convert from custom units:" : "Enter multiplier to convert to custom units:",
      QLineEdit::Normal, QString::number(currentMultiplier), &ok);
  if (!ok) return {};
  return CustomUnits(text);
}
