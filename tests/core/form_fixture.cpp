#include "form_fixture.h"

namespace tavilo::test {

void FormTest::startAndClearRecords() {
  form.load();
  device.log.clear();
  device.written.clear();
  store.saves.clear();
  window.messageBoxes.clear();
  window.topmostCalls.clear();
}

}  // namespace tavilo::test
