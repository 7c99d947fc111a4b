// Held<T>: one reference on a new platform object (a geometry, an edge, a
// body), given back at the end of scope, for the benchmarks' fixtures.
// Not copyable: one object gives back its one reference, once.
#ifndef held_h
#define held_h

namespace ombrel_bench {

template <class T>
class Held {
 public:
  Held() : _Object(new T) {}
  ~Held() { _Object->Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* Get() const { return _Object; }

 private:
  T* _Object;
};

}  // namespace ombrel_bench

#endif  // held_h
