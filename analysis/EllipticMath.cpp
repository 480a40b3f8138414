// EllipticMath.cpp - elliptic integrals and Jacobi elliptic functions.
#include "EllipticMath.h"

#include <cmath>
#include <numbers>

namespace {
// Evaluates elliptic integrals by numerical quadrature and the Jacobi functions by an iteration
// that is run forward and then unwound. The complete integral is the incomplete one taken to pi/2,
// so both share one integrand. For the Jacobi functions only sn is computed directly; cn and dn
// follow from it.
constexpr int kSimpsonIntervals = 100 & ~1;  // the interval count must be even
constexpr int kMaxAgmSteps = 11;
constexpr double kAgmTolerance = 1e-15;

// m sin^2 t has to stay below 1; with m = 1 the value at pi/2 is infinite.
double Integrand(double t, double m) {
    const double s = std::sin(t);
    return 1.0 / std::sqrt(1.0 - m * s * s);
}
}  // namespace

// Simpson: (f(a) + f(b) + 4 (f(a+h) + f(a+3h) + ..) + 2 (f(a+2h) + f(a+4h) + ..)) h / 3
double EllipticF(double phi, double m) {
    const double a = 0.0;
    const double b = phi;
    const double h = (b - a) / kSimpsonIntervals;
    double odd = 0.0;
    for (int i = 1; i < kSimpsonIntervals; i += 2) odd += Integrand(a + i * h, m);
    double even = 0.0;
    for (int i = 2; i < kSimpsonIntervals - 1; i += 2) even += Integrand(a + i * h, m);
    return (Integrand(a, m) + Integrand(b, m) + 4.0 * odd + 2.0 * even) * h / 3.0;
}

double EllipticK(double m) { return EllipticF(std::numbers::pi / 2.0, m); }

JacobiValues JacobiElliptic(double u, double m) {
    JacobiValues r;
    double sn = 0.0;
    if (std::sqrt(m) <= kAgmTolerance) {
        sn = std::sin(u);
    } else {
        // The backward pass needs the c and a of each step, so all are kept. Testing the step
        // count before the increment keeps the index at 11 or less.
        double a[kMaxAgmSteps + 1];
        double c[kMaxAgmSteps + 1];
        a[0] = 1.0;
        c[0] = std::sqrt(m);
        double b = std::sqrt(1.0 - m);
        int steps = 0;
        bool converged = true;
        while (c[steps] > kAgmTolerance) {
            if (steps == kMaxAgmSteps) {
                converged = false;
                break;
            }
            ++steps;
            a[steps] = (a[steps - 1] + b) / 2.0;
            c[steps] = (a[steps - 1] - b) / 2.0;
            // The new b comes last, since a and c of this step both need the previous one.
            b = std::sqrt(a[steps - 1] * b);
        }
        if (converged) {
            // Starts from 2^steps x a x u; each backward step then roughly halves the angle.
            double phi = std::ldexp(1.0, steps) * a[steps] * u;
            for (int i = steps; i >= 1; --i) phi = (std::asin(c[i] / a[i] * std::sin(phi)) + phi) / 2.0;
            sn = std::sin(phi);
        }
    }
    r.sn = sn;
    r.cn = std::sqrt(1.0 - sn * sn);
    r.dn = std::sqrt(1.0 - m * sn * sn);
    return r;
}
