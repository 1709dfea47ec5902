// The Java objects library's helper that describes a class's public
// methods, one text each: its published name, whether it is static, its
// result's kind, and its parameters' kinds, separated by tabs.
package JavaCore;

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
    for (Method m : byName.values()) {
      StringBuilder b = new StringBuilder(m.getName()).append('\t');
      b.append(Modifier.isStatic(m.getModifiers()) ? '1' : '0').append('\t').append(kind(m.getReturnType())).append('\t');
      for (Class<?> p : m.getParameterTypes()) b.append(kind(p));
      out.add(b.toString());
    }
    return out.toArray();
  }
}
