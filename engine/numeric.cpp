#include "numeric.h"

Float80 Faculty(int n) {
  Float80 result = 1;
  for (int m = n < 1 ? 1 : n; m > 1; --m) result *= m;
  return result;
}
