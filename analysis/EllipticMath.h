// EllipticMath.h - elliptic integrals and Jacobi elliptic functions for the
// elliptic filter prototype. m is the parameter (m = k^2).
#ifndef TAVIMO_ANALYSIS_ELLIPTICMATH_H
#define TAVIMO_ANALYSIS_ELLIPTICMATH_H

/// Incomplete integral of the first kind F(phi | m) = integral over [0, phi] of
/// 1 / sqrt(1 - m sin^2 t), by the composite Simpson rule with 100 intervals.
double EllipticF(double phi, double m);

/// Complete integral of the first kind K(m) = F(pi/2 | m).
double EllipticK(double m);

/// sn, cn and dn of u for the parameter m.
struct JacobiValues {
    double sn = 0.0;
    double cn = 1.0;
    double dn = 1.0;
};

/// Jacobi sn by the arithmetic-geometric mean (descending Landen), at most 11
/// steps with c > 1e-15; no convergence within 11 steps gives sn = 0. When
/// sqrt(m) <= 1e-15, sn = sin u. cn = sqrt(1 - sn^2), dn = sqrt(1 - m sn^2)
/// (cn is never negative: callers use |u| <= K(m)).
JacobiValues JacobiElliptic(double u, double m);

#endif
