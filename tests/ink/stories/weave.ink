Top.
* A
  ** A1
     Deep A1.
  ** A2
     Deep A2.
     *** A2x
     *** A2y
     --- (inner) Inner gather {inner}.
  -- A gather.
* B
  Just B.
* (c) C
  C then divert to the gather.
  -> outer
- (outer) Outer gather. c={c} outer={outer}
* {outer < 2} [Loop] -> outer
* [Stop] Stop.
- Bye.
