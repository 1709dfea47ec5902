// The Java half of the program's Java bridge: objects made from a class in
// an archive, and calls of their methods by name with arguments and result
// packed into one byte array each, so that a call crosses the native
// boundary once. Loaded by the bridge itself, not from a file.
//
// Packing (little-endian): a value is a tag byte and its data.
//   'N' null                       'S' int32 length, UTF-8 bytes
//   'I' int32                      'J' int64        'D' double
//   'B' one byte, 0 or 1           'Y' int32 length, bytes
//   'T' kind byte (1 date, 2 time, 3 date and time), int16 year, bytes
//       month, day, hour, minute, second, int32 nanoseconds
//   'L' int32 count, that many values (a list of one column)
//   'A' int32 count, then per element a type byte and its value, as the
//       arguments are (an array argument)
// Arguments: int32 count, then per argument a type byte (ARG_* below) and
// its value. A reply is 'R' and the result, or 'E' and the error text.
package zemra.bridge;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.Calendar;
import java.util.concurrent.ConcurrentHashMap;

public final class Dispatch {
  static final int ARG_STRING = 0, ARG_INT = 1, ARG_BOOL = 2, ARG_CBOOL = 3, ARG_CLONG = 4, ARG_CDOUBLE = 5,
      ARG_CDATE = 6, ARG_BYTES = 7, ARG_OBJECT = 8, ARG_ARRAY = 9;
  private static final Class<?>[] ARG_CLASSES = {String.class, int.class, boolean.class, Boolean.class,
      Long.class, Double.class, java.util.Date.class, byte[].class, Object.class, Object[].class};
  // The objects the next call's object arguments name by their index, set
  // by the native side just before the call (on the calling thread).
  private static final ThreadLocal<Object[]> refs = new ThreadLocal<>();
  private static final ConcurrentHashMap<String, ClassLoader> loaders = new ConcurrentHashMap<>();
  // The methods found so far, per class (classes of one name from two
  // archives are two classes).
  private static final ClassValue<ConcurrentHashMap<String, Method>> methods =
      new ClassValue<ConcurrentHashMap<String, Method>>() {
        @Override
        protected ConcurrentHashMap<String, Method> computeValue(Class<?> type) {
          return new ConcurrentHashMap<>();
        }
      };

  private Dispatch() {}

  // A new object of the class, from the archive when one is named; the
  // error's text when it cannot be made.
  public static Object create(String className, String archive) throws Exception {
    return forClass(className, archive).getDeclaredConstructor().newInstance();
  }

  // The class of that name, from the archive when one is named.
  public static Class<?> forClass(String className, String archive) throws Exception {
    ClassLoader loader = Dispatch.class.getClassLoader();
    if (archive != null && !archive.isEmpty()) {
      final ClassLoader parent = loader;
      loader = loaders.computeIfAbsent(archive, a -> {
        try {
          return new URLClassLoader(new URL[] {new java.io.File(a).toURI().toURL()}, parent);
        } catch (java.net.MalformedURLException e) {
          return parent;
        }
      });
    }
    return Class.forName(className, true, loader);
  }

  // A new object of the class made by its public constructor that takes the
  // packed arguments.
  public static Object construct(Class<?> cls, byte[] packedArgs) throws Exception {
    ByteBuffer in = packedArgs == null ? null : ByteBuffer.wrap(packedArgs).order(ByteOrder.LITTLE_ENDIAN);
    int count = in == null ? 0 : in.getInt();
    Object[] args = new Object[count];
    Class<?>[] types = new Class<?>[count];
    for (int i = 0; i < count; ++i) {
      int kind = in.get();
      args[i] = convert(kind, readValue(in));
      types[i] = kind >= 0 && kind < ARG_CLASSES.length ? ARG_CLASSES[kind] : String.class;
    }
    java.lang.reflect.Constructor<?> made = null;
    try {
      made = cls.getConstructor(types);
    } catch (NoSuchMethodException e) {
      // The public constructor of that number of arguments that takes them
      // best.
      int[] kinds = new int[count];
      for (int i = 0; i < count; ++i) kinds[i] = java.util.Arrays.asList(ARG_CLASSES).indexOf(types[i]);
      int best = -1;
      for (java.lang.reflect.Constructor<?> c : cls.getConstructors()) {
        if (c.getParameterCount() != count) continue;
        int score = fit(c.getParameterTypes(), kinds, args);
        if (score > best) {
          best = score;
          made = c;
        }
      }
      if (made == null) throw e;
    } finally {
      refs.remove();
    }
    try {
      return made.newInstance(coerce(made.getParameterTypes(), args));
    } catch (java.lang.reflect.InvocationTargetException e) {
      throw e.getCause() instanceof Exception ? (Exception) e.getCause() : e;
    }
  }

  // The objects the object arguments of the thread's next call name.
  public static void setRefs(Object[] objects) {
    refs.set(objects);
  }

  // Calls a method (static when target is null) and answers the result
  // itself, not packed, as the first element, or the error's text as the
  // second: a result that stays in Java, reached by its handle.
  public static Object[] callKeep(Object target, Class<?> cls, String name, byte[] packedArgs) {
    try {
      return new Object[] {run(target != null ? target.getClass() : cls, target, name, packedArgs), null};
    } catch (java.lang.reflect.InvocationTargetException e) {
      return new Object[] {null, (e.getCause() != null ? e.getCause() : e).toString()};
    } catch (Throwable e) {
      return new Object[] {null, e.toString()};
    } finally {
      refs.remove();
    }
  }

  // Calls the static method of cls named name; the packed reply.
  static byte[] callStatic(Class<?> cls, String name, byte[] packedArgs) {
    return invoke(cls, null, name, packedArgs);
  }

  // The object as a packed value.
  static byte[] value(Object o) {
    return Packer.reply('R', o);
  }

  // The elements of an array object (primitive elements boxed) or of a
  // collection.
  public static Object[] elements(Object array) {
    if (array instanceof java.util.Collection<?>) return ((java.util.Collection<?>) array).toArray();
    int n = java.lang.reflect.Array.getLength(array);
    Object[] out = new Object[n];
    for (int i = 0; i < n; ++i) out[i] = java.lang.reflect.Array.get(array, i);
    return out;
  }

  // What the object is: 1 a primitive value (boxed), 2 an array.
  public static int kind(Object o) {
    if (o instanceof Class<?>) return ((Class<?>) o).isPrimitive() ? 1 : ((Class<?>) o).isArray() ? 2 : 0;
    if (o instanceof Number || o instanceof Boolean || o instanceof Character) return 1;
    return o.getClass().isArray() ? 2 : 0;
  }

  // The name of the object's class; a class answers its own name.
  public static String className(Object o) {
    return o instanceof Class<?> ? ((Class<?>) o).getName() : o.getClass().getName();
  }

  // Calls the method of target named name with the packed arguments; the
  // packed reply.
  static byte[] call(Object target, String name, byte[] packedArgs) {
    return invoke(target.getClass(), target, name, packedArgs);
  }

  private static byte[] invoke(Class<?> cls, Object target, String name, byte[] packedArgs) {
    try {
      // The reply is packed only once the method has returned, so that the
      // calls it made have taken their replies.
      return Packer.reply('R', run(cls, target, name, packedArgs));
    } catch (java.lang.reflect.InvocationTargetException e) {
      return error(e.getCause() != null ? e.getCause() : e);
    } catch (Throwable e) {
      return error(e);
    } finally {
      refs.remove();
    }
  }

  // The method of cls named name that takes the packed arguments best,
  // called on target (null: a static method); its result.
  private static Object run(Class<?> cls, Object target, String name, byte[] packedArgs) throws Exception {
    ByteBuffer in = packedArgs == null ? null : ByteBuffer.wrap(packedArgs).order(ByteOrder.LITTLE_ENDIAN);
    int count = in == null ? 0 : in.getInt();
    Object[] args = new Object[count];
    int[] kinds = new int[count];
    for (int i = 0; i < count; ++i) {
      kinds[i] = in.get();
      args[i] = convert(kinds[i], readValue(in));
    }
    Method m = find(cls, name, kinds, args);
    if (target == null && !Modifier.isStatic(m.getModifiers()))
      throw new NoSuchMethodException(cls.getName() + "." + name + " is not static");
    args = m.isVarArgs() ? gatherTrailing(m, args) : coerce(m.getParameterTypes(), args);
    return m.invoke(Modifier.isStatic(m.getModifiers()) ? null : target, args);
  }

  private static byte[] error(Throwable e) {
    return Packer.reply('E', e.toString());
  }

  private static Method find(Class<?> cls, String name, int[] kinds, Object[] args) throws NoSuchMethodException {
    StringBuilder key = new StringBuilder(name).append('/');
    for (int i = 0; i < kinds.length; ++i) {
      key.append((char) ('a' + kinds[i]));
      // An object argument's class and a one-character text take part in
      // the choice of an overload.
      if (kinds[i] == ARG_OBJECT || kinds[i] == ARG_ARRAY)
        key.append(args[i] == null ? "null" : args[i].getClass().getName()).append(';');
      if (kinds[i] == ARG_STRING && args[i] != null && ((String) args[i]).length() == 1) key.append('1');
    }
    ConcurrentHashMap<String, Method> known = methods.get(cls);
    Method m = known.get(key.toString());
    if (m != null) return m;
    Class<?>[] types = new Class<?>[kinds.length];
    for (int i = 0; i < kinds.length; ++i) types[i] = kinds[i] >= 0 && kinds[i] < ARG_CLASSES.length
        ? ARG_CLASSES[kinds[i]] : String.class;
    // The public method of that name and number of arguments that takes
    // them best (an exact type before a widened or boxed one, any of them
    // before Object); failing that, one taking a variable number of
    // arguments whose fixed parameters take the first ones.
    int best = -1;
    boolean tie = false;
    for (Method c : cls.getMethods()) {
      if (!c.getName().equals(name) || c.getParameterCount() != kinds.length) continue;
      int score = fit(c.getParameterTypes(), kinds, args);
      if (score < 0) continue;
      if (score > best) {
        best = score;
        m = c;
        tie = false;
      } else if (score == best && !sameParams(m, c)) {
        // Of two that fit alike, the one whose parameters the other's take
        // (the more specific) wins.
        if (moreSpecific(c, m)) m = c;
        else if (!moreSpecific(m, c)) tie = true;
      }
    }
    if (m != null && tie) throw new NoSuchMethodException(cls.getName() + "." + name + ": more than one fits");
    if (m == null)
      for (Method c : cls.getMethods())
        if (c.getName().equals(name) && c.isVarArgs() && takesFixed(c, types)) {
          if (m != null) throw new NoSuchMethodException(cls.getName() + "." + name);
          m = c;
        }
    if (m == null) throw new NoSuchMethodException(cls.getName() + "." + name);
    known.put(key.toString(), m);
    return m;
  }

  // The arguments as the parameters take them: numbers to the parameter's
  // kind of number, a one-character text to a character.
  private static Object[] coerce(Class<?>[] params, Object[] args) {
    Object[] out = args.clone();
    for (int i = 0; i < params.length && i < out.length; ++i) {
      Class<?> p = params[i].isPrimitive() ? boxed(params[i]) : params[i];
      Object v = out[i];
      if (v instanceof Number && !p.isInstance(v)) {
        Number n = (Number) v;
        if (p == Integer.class) out[i] = n.intValue();
        else if (p == Long.class) out[i] = n.longValue();
        else if (p == Double.class) out[i] = n.doubleValue();
        else if (p == Float.class) out[i] = n.floatValue();
        else if (p == Short.class) out[i] = n.shortValue();
        else if (p == Byte.class) out[i] = n.byteValue();
      } else if (v instanceof String && p == Character.class && ((String) v).length() == 1) {
        out[i] = ((String) v).charAt(0);
      }
    }
    return out;
  }

  private static boolean moreSpecific(Method a, Method b) {
    Class<?>[] pa = a.getParameterTypes(), pb = b.getParameterTypes();
    for (int i = 0; i < pa.length; ++i)
      if (!pb[i].isAssignableFrom(pa[i])) return false;
    return true;
  }

  private static boolean sameParams(Method a, Method b) {
    return java.util.Arrays.equals(a.getParameterTypes(), b.getParameterTypes());
  }

  // How well parameters take the arguments: the sum of each one's fit, -1
  // when one does not take its argument at all.
  private static int fit(Class<?>[] params, int[] kinds, Object[] args) {
    int total = 0;
    for (int i = 0; i < params.length; ++i) {
      int one = fitOne(params[i], kinds[i], args[i]);
      if (one < 0) return -1;
      total += one;
    }
    return total;
  }

  private static int fitOne(Class<?> p, int kind, Object v) {
    switch (kind) {
      case ARG_INT:
        if (p == int.class || p == Integer.class) return 4;
        if (p == long.class || p == Long.class) return 3;
        if (p == short.class || p == byte.class) return 2;
        if (p == double.class || p == Double.class || p == float.class || p == Float.class) return 2;
        return p.isAssignableFrom(Integer.class) ? 1 : -1;
      case ARG_CLONG:
        if (p == long.class || p == Long.class) return 4;
        if (p == double.class || p == Double.class) return 2;
        return p.isAssignableFrom(Long.class) ? 1 : -1;
      case ARG_CDOUBLE:
        if (p == double.class || p == Double.class) return 4;
        if (p == float.class || p == Float.class) return 3;
        return p.isAssignableFrom(Double.class) ? 1 : -1;
      case ARG_BOOL:
      case ARG_CBOOL:
        if (p == boolean.class || p == Boolean.class) return 4;
        return p.isAssignableFrom(Boolean.class) ? 1 : -1;
      case ARG_STRING:
        // A one-character text is a character first.
        if ((p == char.class || p == Character.class) && v != null && ((String) v).length() == 1) return 5;
        if (p == String.class) return 4;
        return p.isAssignableFrom(String.class) ? 1 : -1;
      case ARG_BYTES:
        if (p == byte[].class) return 4;
        return p == Object.class ? 1 : -1;
      case ARG_CDATE:
        if (v != null && p.isInstance(v)) return p == Object.class ? 1 : 4;
        return p == java.util.Date.class ? 3 : -1;
      case ARG_ARRAY:
        if (v == null || !p.isInstance(v)) return -1;
        return p == Object.class ? 1 : p == Object[].class && v.getClass() != Object[].class ? 2 : 4;
      case ARG_OBJECT:
        if (v == null) return p.isPrimitive() ? -1 : 1;
        if (p.isInstance(v)) return p == Object.class ? 1 : 4;
        if (p.isPrimitive() && boxed(p).isInstance(v)) return 3;
        return -1;
      default: return p == Object.class ? 1 : -1;
    }
  }

  // Whether the fixed parameters of a method of a variable number of
  // arguments take arguments of these types, and there are enough of them.
  private static boolean takesFixed(Method m, Class<?>[] types) {
    Class<?>[] params = m.getParameterTypes();
    if (types.length < params.length - 1) return false;
    for (int i = 0; i < params.length - 1; ++i)
      if (!params[i].isAssignableFrom(types[i]) && !params[i].isAssignableFrom(boxed(types[i]))) return false;
    return true;
  }

  private static Class<?> boxed(Class<?> type) {
    if (type == int.class) return Integer.class;
    if (type == boolean.class) return Boolean.class;
    if (type == long.class) return Long.class;
    if (type == double.class) return Double.class;
    if (type == float.class) return Float.class;
    if (type == short.class) return Short.class;
    if (type == byte.class) return Byte.class;
    if (type == char.class) return Character.class;
    return type;
  }

  // The arguments of a method of a variable number of arguments: the
  // fixed ones, then the rest in one array, as the language passes them
  // (an array of the right type in the last place is passed as it is).
  private static Object[] gatherTrailing(Method m, Object[] args) {
    Class<?>[] params = m.getParameterTypes();
    int fixed = params.length - 1;
    Class<?> arrayType = params[fixed];
    if (args.length == params.length && (args[fixed] == null || arrayType.isInstance(args[fixed]))) return args;
    Object rest = java.lang.reflect.Array.newInstance(arrayType.getComponentType(), args.length - fixed);
    for (int i = fixed; i < args.length; ++i) java.lang.reflect.Array.set(rest, i - fixed, args[i]);
    Object[] out = new Object[params.length];
    System.arraycopy(args, 0, out, 0, fixed);
    out[fixed] = rest;
    return out;
  }

  // The value of an argument as its type name asks.
  private static Object convert(int kind, Object v) {
    switch (kind) {
      case ARG_STRING: return v == null ? null : v.toString();
      case ARG_INT: return v instanceof Number ? ((Number) v).intValue() : 0;
      case ARG_BOOL: return v instanceof Boolean ? (Boolean) v : Boolean.FALSE;
      case ARG_CBOOL: return v instanceof Boolean || v == null ? v : Boolean.valueOf(v.toString());
      case ARG_CLONG: return v instanceof Number ? (Object) ((Number) v).longValue() : null;
      case ARG_CDOUBLE: return v instanceof Number ? (Object) ((Number) v).doubleValue() : null;
      case ARG_CDATE: return v instanceof java.util.Date ? v : null;
      case ARG_BYTES: return v instanceof byte[] ? v : null;
      case ARG_OBJECT: {
        Object[] r = refs.get();
        int index = v instanceof Number ? ((Number) v).intValue() : -1;
        return r != null && index >= 0 && index < r.length ? r[index] : null;
      }
      default: return v;
    }
  }

  // The elements of an array argument as an array of their one kind:
  // integers an int[], numbers a double[], booleans a boolean[], objects
  // of one class an array of that class (arrays of arrays so), other
  // objects an Object[].
  private static Object typedArray(Object[] a) {
    Class<?> common = null;
    for (Object e : a) {
      Class<?> c = e == null ? Object.class : e.getClass();
      common = common == null || common == c ? c : Object.class;
    }
    if (common == Integer.class || common == Long.class) {
      int[] out = new int[a.length];
      for (int i = 0; i < a.length; ++i) out[i] = ((Number) a[i]).intValue();
      return out;
    }
    if (common == Double.class) {
      double[] out = new double[a.length];
      for (int i = 0; i < a.length; ++i) out[i] = (Double) a[i];
      return out;
    }
    if (common == Boolean.class) {
      boolean[] out = new boolean[a.length];
      for (int i = 0; i < a.length; ++i) out[i] = (Boolean) a[i];
      return out;
    }
    Object out = java.lang.reflect.Array.newInstance(common == null ? Object.class : common, a.length);
    for (int i = 0; i < a.length; ++i) java.lang.reflect.Array.set(out, i, a[i]);
    return out;
  }

  private static Object readValue(ByteBuffer in) {
    byte tag = in.get();
    switch (tag) {
      case 'N': return null;
      case 'S': {
        int n = in.getInt();
        String s = new String(in.array(), in.position(), n, StandardCharsets.UTF_8);
        in.position(in.position() + n);
        return s;
      }
      case 'I': return in.getInt();
      case 'J': return in.getLong();
      case 'D': return in.getDouble();
      case 'B': return in.get() != 0;
      case 'Y': {
        byte[] b = new byte[in.getInt()];
        in.get(b);
        return b;
      }
      case 'T': {
        int kind = in.get();
        int year = in.getShort(), month = in.get(), day = in.get(), hour = in.get(), minute = in.get(),
            second = in.get(), nanos = in.getInt();
        return Packer.date(kind, year, month, day, hour, minute, second, nanos);
      }
      case 'L': {
        int n = in.getInt();
        Object[] a = new Object[n];
        for (int i = 0; i < n; ++i) a[i] = readValue(in);
        return a;
      }
      case 'A': {
        int n = in.getInt();
        Object[] a = new Object[n];
        for (int i = 0; i < n; ++i) {
          int kind = in.get();
          a[i] = convert(kind, readValue(in));
        }
        return typedArray(a);
      }
      default: throw new IllegalArgumentException("bad packed value " + tag);
    }
  }

  // Writes packed values into a growing buffer. A reply starts with its
  // length (4 bytes, low byte first): the array that carries it is the
  // thread's one buffer, kept from reply to reply and grown only when a
  // reply needs more, so it may be longer than the reply. The native side
  // reads a reply before it makes its next call on the thread. A buffer
  // grown past kKeepBytes by one large reply goes back to its first size
  // at the next, so that no thread holds a large value's room for good.
  public static final class Packer {
    private static final int kLengthBytes = 4;
    private static final int kFirstBytes = 256;
    static final int kKeepBytes = 1 << 20;
    private static final ThreadLocal<Packer> kept = ThreadLocal.withInitial(Packer::new);
    private byte[] buf = new byte[kFirstBytes];
    private int len = kLengthBytes;
    private boolean inUse = false;
    private Calendar cal;  // made at the first date: most replies hold none

    // The thread's packer, emptied. The entries that reply are called only
    // by the native side (they are not public), which never asks for a
    // reply while one is being packed; the packer of its own that a reply
    // gets while the thread's is in use only guards a later caller in
    // this package against overwriting a reply half packed.
    static Packer acquire() {
      Packer p = kept.get();
      if (p.inUse) return new Packer();
      p.inUse = true;
      p.len = kLengthBytes;
      if (p.buf.length > kKeepBytes) p.buf = new byte[kFirstBytes];
      return p;
    }

    private void room(int n) {
      if (len + n > buf.length) buf = java.util.Arrays.copyOf(buf, Math.max(buf.length * 2, len + n));
    }
    void put(byte b) {
      room(1);
      buf[len++] = b;
    }
    private void putShort(int v) {
      room(2);
      buf[len++] = (byte) v;
      buf[len++] = (byte) (v >> 8);
    }
    private void putInt(int v) {
      room(4);
      for (int i = 0; i < 4; ++i) buf[len++] = (byte) (v >> (8 * i));
    }
    private void putLong(long v) {
      room(8);
      for (int i = 0; i < 8; ++i) buf[len++] = (byte) (v >> (8 * i));
    }
    private void putBytes(byte[] b) { putBytes(b, 0, b.length); }
    private void putBytes(byte[] b, int from, int n) {
      putInt(n);
      room(n);
      System.arraycopy(b, from, buf, len, n);
      len += n;
    }
    // A reply: its tag and value, its length first.
    static byte[] reply(char tag, Object v) {
      Packer p = acquire();
      try {
        p.put((byte) tag);
        p.value(v);
        for (int i = 0; i < kLengthBytes; ++i) p.buf[i] = (byte) (p.len >> (8 * i));
        return p.buf;
      } finally {
        p.inUse = false;
      }
    }

    static java.util.Date date(int kind, int year, int month, int day, int hour, int minute, int second,
                               int nanos) {
      Calendar c = Calendar.getInstance();
      c.clear();
      c.set(year, month - 1, day, hour, minute, second);
      long ms = c.getTimeInMillis();
      if (kind == 1) return new java.sql.Date(ms);
      if (kind == 2) return new java.sql.Time(ms);
      java.sql.Timestamp t = new java.sql.Timestamp(ms);
      t.setNanos(nanos);
      return t;
    }

    private void putDate(int kind, java.util.Date d, int nanos) {
      if (cal == null) cal = Calendar.getInstance();
      cal.setTime(d);
      put((byte) 'T');
      put((byte) kind);
      putShort(cal.get(Calendar.YEAR));
      put((byte) (cal.get(Calendar.MONTH) + 1));
      put((byte) cal.get(Calendar.DAY_OF_MONTH));
      put((byte) cal.get(Calendar.HOUR_OF_DAY));
      put((byte) cal.get(Calendar.MINUTE));
      put((byte) cal.get(Calendar.SECOND));
      putInt(nanos);
    }

    public void value(Object v) {
      if (v == null) {
        put((byte) 'N');
      } else if (v instanceof String) {
        put((byte) 'S');
        putBytes(((String) v).getBytes(StandardCharsets.UTF_8));
      } else if (v instanceof Integer || v instanceof Short || v instanceof Byte) {
        put((byte) 'I');
        putInt(((Number) v).intValue());
      } else if (v instanceof Long) {
        put((byte) 'J');
        putLong((Long) v);
      } else if (v instanceof Number) {
        put((byte) 'D');
        putLong(Double.doubleToLongBits(((Number) v).doubleValue()));
      } else if (v instanceof Boolean) {
        put((byte) 'B');
        put((byte) ((Boolean) v ? 1 : 0));
      } else if (v instanceof byte[]) {
        put((byte) 'Y');
        putBytes((byte[]) v);
      } else if (v instanceof java.sql.Timestamp) {
        putDate(3, (java.util.Date) v, ((java.sql.Timestamp) v).getNanos());
      } else if (v instanceof java.sql.Time) {
        putDate(2, (java.util.Date) v, 0);
      } else if (v instanceof java.sql.Date) {
        putDate(1, (java.util.Date) v, 0);
      } else if (v instanceof java.util.Date) {
        putDate(3, (java.util.Date) v, (int) Math.floorMod(((java.util.Date) v).getTime(), 1000L) * 1000000);
      } else if (v instanceof Object[]) {
        Object[] a = (Object[]) v;
        put((byte) 'L');
        putInt(a.length);
        for (Object o : a) value(o);
      } else if (v.getClass().isArray()) {
        // An array of primitive values: a list of their values.
        int n = java.lang.reflect.Array.getLength(v);
        put((byte) 'L');
        putInt(n);
        for (int i = 0; i < n; ++i) value(java.lang.reflect.Array.get(v, i));
      } else {
        value(v.toString());
      }
    }
  }
}
