// A class of the Java objects tests' archive: overloads of each argument
// kind and of arrays, a static method, an object argument and result, a
// boxed result, an array of objects and arrays, and an exception.
package beantest;

public class Counter {
  private long total;
  private String log = "";

  public Counter() {}
  public Counter(int start) { total = start; }

  public String add(int n) { total += n; log += "i"; return "int"; }
  public String add(long n) { total += n; log += "l"; return "long"; }
  public String add(double n) { total += (long) n; log += "d"; return "double"; }
  public String add(String n) { total += Long.parseLong(n.trim()); log += "s"; return "String"; }
  public String add(char c) { log += "c"; return "char"; }
  public String add(boolean b) { if (b) total += 1; log += "b"; return "boolean"; }
  public String add(Counter other) { total += other.total; log += "o"; return "Counter"; }
  public String sum(int[] a) { long t = 0; for (int x : a) t += x; return "int[]:" + t; }
  public String sum(double[] a) { double t = 0; for (double x : a) t += x; return "double[]:" + t; }
  public String sum(boolean[] a) { int t = 0; for (boolean x : a) if (x) ++t; return "boolean[]:" + t; }
  public String sum(Counter[] a) { return "Counter[]:" + a.length; }
  public String sum(Object[] a) { return "Object[]:" + a.length; }
  public String sum(int[][] a) { long t = 0; for (int[] r : a) for (int x : r) t += x; return "int[][]:" + t; }
  public long total() { return total; }
  public String log() { return log; }
  public Counter copy() { Counter c = new Counter(); c.total = total; return c; }
  public static int twice(int n) { return 2 * n; }
  public int[] digits() { return new int[] {3, 1, 4}; }
  public Integer boxed(int n) { return n; }
  public Object[] mixed() { return new Object[] {new Counter(1), new int[] {7, 8}, "x", null}; }
  public Counter[] pair() { return new Counter[] {new Counter(1), new Counter(2)}; }
  public Object[] both() { return new Object[] {new Counter(3), new StringBuilder("x")}; }
  public void fail(String why) { throw new IllegalStateException(why); }
}
