#include "Unit1.h"
#include "Unit2.h"
#include "state.h"

int main(int argc, char **argv) {
  InitEngine();
  Application.Initialize(argc, argv, {&kForm1Description, &kForm2Description});
  Application.CreateForm(Form1);
  Application.CreateForm(Form2);
  Application.Run();
  return 0;
}
