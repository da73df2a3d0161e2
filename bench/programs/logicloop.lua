local b = true
local i = 0.0
while i < 2000000 and b do
    i = i + 1
end
print(string.format("%d", i))
