// Sine, cosine and tangent as precise on every platform as the C library of Linux gives them.
// The x87 instruction some C libraries use on Windows (MinGW's) loses digits near multiples of
// pi: its sin(pi) is 1.2246063538223773e-16 where the double nearest pi has the sine
// 1.2246467991473532e-16, which Excel gives (IMPOWER("i",2) is "-1+1.22464679914735E-16i").
// There the argument is first reduced to within pi/4 of a multiple of pi/2 with a constant of
// pi/2 split in parts (Cody and Waite), where the instruction is exact enough.
#ifndef CORVATEL_ENGINE_RULES_SINE_H_
#define CORVATEL_ENGINE_RULES_SINE_H_

#include <complex>

namespace corvatel::engine {

double Sine(double x);
double Cosine(double x);
double Tangent(double x);

// The same of a complex number, from the real functions above.
std::complex<double> Sine(std::complex<double> z);
std::complex<double> Cosine(std::complex<double> z);
std::complex<double> Tangent(std::complex<double> z);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_SINE_H_
