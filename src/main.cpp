#include "uMain.h"

int main() {
  return RunLauncher();
}
