// The Java objects library's helper that describes a class's public
// methods, one text each: its published name, whether it is static, its
// result's kind, and its parameters' kinds, separated by tabs. The class's
// public constructors are one entry named "createobject".
package JavaCore;

import java.lang.reflect.Constructor;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

public final class listmethods {
  public listmethods() {}

  // Kinds: V none, I integer, J long, D number, Z boolean, S text, C one
  // character, B bytes, T date, O an object (kept in Java), A an array of
  // values (a list).
  static char kind(Class<?> t) {
    if (t == void.class) return 'V';
    if (t == int.class || t == Integer.class || t == short.class || t == Short.class || t == byte.class
        || t == Byte.class) return 'I';
    if (t == long.class || t == Long.class) return 'J';
    if (t == double.class || t == Double.class || t == float.class || t == Float.class) return 'D';
    if (t == boolean.class || t == Boolean.class) return 'Z';
    if (t == String.class) return 'S';
    if (t == char.class || t == Character.class) return 'C';
    if (t == byte[].class) return 'B';
    if (java.util.Date.class.isAssignableFrom(t)) return 'T';
    if (t.isArray() && (t.getComponentType().isPrimitive() || t.getComponentType() == String.class)) return 'A';
    return 'O';
  }

  // Whether the bridge turns an object of the class into a value of the
  // program whatever the object's conversion asks: the boxed primitives.
  static boolean converted(Class<?> t) {
    return t == Integer.class || t == Short.class || t == Byte.class || t == Long.class || t == Double.class
        || t == Float.class || t == Boolean.class || t == Character.class;
  }

  static String describe(String name, boolean isStatic, Class<?> result, Class<?>[] params) {
    StringBuilder b = new StringBuilder(name).append('\t');
    b.append(isStatic ? '1' : '0').append('\t').append(kind(result));
    if (converted(result)) b.append('*');
    b.append('\t');
    for (Class<?> p : params) b.append(kind(p));
    return b.toString();
  }

  // The methods of the class, by name; methods of one name and number of
  // parameters are one entry (the dispatcher chooses among them by the
  // arguments), whose kinds are the first one's.
  public Object[] listAllMethods1(Class<?> cls) {
    TreeMap<String, Method> byName = new TreeMap<>();
    for (Method m : cls.getMethods()) {
      if (m.isSynthetic() || m.isBridge()) continue;
      String key = m.getName() + "/" + m.getParameterCount();
      Method had = byName.get(key);
      if (had == null || m.toString().compareTo(had.toString()) < 0) byName.put(key, m);
    }
    List<Object> out = new ArrayList<>();
    // The constructors as one entry that takes as many arguments as the
    // longest (the dispatcher chooses by the arguments given).
    Constructor<?> longest = null;
    for (Constructor<?> c : cls.getConstructors())
      if (longest == null || c.getParameterCount() > longest.getParameterCount()) longest = c;
    if (longest != null) out.add(describe("createobject", false, void.class, longest.getParameterTypes()));
    for (Method m : byName.values())
      out.add(describe(m.getName(), Modifier.isStatic(m.getModifiers()), m.getReturnType(), m.getParameterTypes()));
    return out.toArray();
  }
}
